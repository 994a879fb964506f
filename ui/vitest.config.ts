import { defineConfig } from "vitest/config";
import react from "@vitejs/plugin-react";

export default defineConfig({
  plugins: [react()],
  test: {
    environment: "jsdom",
    include: ["**/*.test.{ts,tsx}"],
    exclude: ["node_modules/**", "dist/**"],
    passWithNoTests: true,
    // The first render of a file warms up the whole layout; on a busy machine that alone can
    // pass the 5 s default.
    testTimeout: 20_000,
    setupFiles: ["./src/testSetup.ts"],
  },
});
