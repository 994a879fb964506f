import type { ReactElement } from "react";
import { render } from "@testing-library/react";
import { MemoryRouter, useLocation, useNavigationType } from "react-router";
import { useConnectionStore, type ConnectionState, type NasConnection } from "../../servers/connectionStore";
import { resetAllStores } from "../stores";
import { ThemeProvider } from "../theme/ThemeProvider";

export function makeNas(overrides: Partial<NasConnection> = {}): NasConnection {
  return {
    id: "nas-1700000000000",
    name: "Basement",
    host: "127.0.0.1",
    port: 5001,
    protocol: "https",
    username: "admin",
    password: "secret",
    model: "DS920+",
    dsm_version: "DSM 7.2",
    serial: "SERIAL1",
    status: "online",
    is_admin: true,
    updatedAt: "2026-01-01T00:00:00.000Z",
    ...overrides,
  };
}

type StoreValues = Partial<Pick<ConnectionState, "connections" | "activeNas" | "isConnecting">>;

export interface FrameOptions {
  route?: string;
  connection?: StoreValues;
}

/** Where the router ended and how it got there, written into the DOM for assertions. */
function LocationProbe() {
  const location = useLocation();
  const navigationType = useNavigationType();
  return (
    <output data-testid="location" data-navigation={navigationType}>
      {location.pathname}
    </output>
  );
}

/** Renders inside the frame's providers with the stores reset, as the page would at start. */
export function renderFrame(ui: ReactElement, { route = "/app", connection = {} }: FrameOptions = {}) {
  resetAllStores();
  useConnectionStore.setState(connection);
  return render(
    <ThemeProvider>
      <MemoryRouter initialEntries={[route]}>
        {ui}
        <LocationProbe />
      </MemoryRouter>
    </ThemeProvider>,
  );
}
