import { defineConfig } from "vite";
import react from "@vitejs/plugin-react";

export default defineConfig({
  plugins: [react()],
  base: "/",
  build: {
    outDir: "dist",
    emptyOutDir: true,
    // Every file, pictures included, is embedded in the program: never inline assets.
    assetsInlineLimit: 0,
  },
  server: { port: 1420, strictPort: true },
});
