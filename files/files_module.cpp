// The files module's commands.
