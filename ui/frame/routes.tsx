import type { ReactNode } from "react";
import { Navigate, Route, Routes } from "react-router";
import { AppLayout } from "./layout/AppLayout";
import { FileStationScreen } from "../files/FileStationScreen";
import { MediaScreen } from "../media/MediaScreen";
import { DashboardScreen } from "../monitor/DashboardScreen";
import { LogCenterScreen } from "../monitor/LogCenterScreen";
import { ResourceMonitorScreen } from "../monitor/ResourceMonitorScreen";
import { DockerScreen } from "../packages/docker/DockerScreen";
import { PackagesScreen } from "../packages/PackagesScreen";
import { PhotosScreen } from "../photos/PhotosScreen";
import { NasAccountScreen } from "../servers/NasAccountScreen";
import { UsersGroupsScreen } from "../users/UsersGroupsScreen";

export interface ScreenRoute {
  /** Relative to /app; undefined for the index route. */
  path: string | undefined;
  element: ReactNode;
}

// A screen takes its route's place when its folder arrives; until then the route shows the
// frame's empty state rather than something that looks like a screen.
export const screenRoutes: readonly ScreenRoute[] = [
  { path: undefined, element: <DashboardScreen /> },
  { path: "dashboard", element: <DashboardScreen /> },
  { path: "files", element: <FileStationScreen /> },
  { path: "photos", element: <PhotosScreen /> },
  { path: "media", element: <MediaScreen /> },
  { path: "monitor", element: <ResourceMonitorScreen /> },
  { path: "users", element: <UsersGroupsScreen /> },
  { path: "packages", element: <PackagesScreen /> },
  { path: "docker", element: <DockerScreen /> },
  { path: "logs", element: <LogCenterScreen /> },
  { path: "settings", element: <NasAccountScreen /> },
];

export function AppRoutes() {
  return (
    <Routes>
      <Route path="/app" element={<AppLayout />}>
        {screenRoutes.map(({ path, element }) =>
          path === undefined ? (
            <Route key="index" index element={element} />
          ) : (
            <Route key={path} path={path} element={element} />
          ),
        )}
      </Route>
      <Route path="*" element={<Navigate to="/app" replace />} />
    </Routes>
  );
}
