// The users module's commands.
