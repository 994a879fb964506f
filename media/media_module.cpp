// The media module's commands.
