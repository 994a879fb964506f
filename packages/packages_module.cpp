// The packages module's commands.
