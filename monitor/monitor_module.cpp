// The monitor module's commands.
