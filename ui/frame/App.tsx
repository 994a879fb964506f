import { useEffect, useRef } from "react";
import { useConnectionStore } from "../servers/connectionStore";
import { AppRoutes } from "./routes";

export function App() {
  const loadConnections = useConnectionStore((s) => s.loadConnections);
  // Once per page load, also under the development double mount.
  const loaded = useRef(false);

  useEffect(() => {
    if (loaded.current) return;
    loaded.current = true;
    void loadConnections();
  }, [loadConnections]);

  return <AppRoutes />;
}
