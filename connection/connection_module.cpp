// The connection module's commands.
