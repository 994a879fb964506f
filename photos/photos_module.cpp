// The photos module's commands.
