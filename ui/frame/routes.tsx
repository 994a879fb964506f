import type { ReactNode } from "react";
import { Navigate, Route, Routes } from "react-router";
import { AppLayout } from "./layout/AppLayout";
import { FileStationScreen } from "../files/FileStationScreen";
import { ScreenErrorBoundary } from "./layout/ScreenErrorBoundary";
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
  /** How the screen is named when it fails. */
  title: string;
  element: ReactNode;
}

// Every screen of the program, by its route below /app.
export const screenRoutes: readonly ScreenRoute[] = [
  { path: undefined, title: "Dashboard", element: <DashboardScreen /> },
  { path: "dashboard", title: "Dashboard", element: <DashboardScreen /> },
  { path: "files", title: "File Station", element: <FileStationScreen /> },
  { path: "photos", title: "Photos", element: <PhotosScreen /> },
  { path: "media", title: "Media", element: <MediaScreen /> },
  { path: "monitor", title: "Resource Monitor", element: <ResourceMonitorScreen /> },
  { path: "users", title: "Users & Groups", element: <UsersGroupsScreen /> },
  { path: "packages", title: "Packages", element: <PackagesScreen /> },
  { path: "docker", title: "Docker", element: <DockerScreen /> },
  { path: "logs", title: "Log Center", element: <LogCenterScreen /> },
  { path: "settings", title: "NAS Account", element: <NasAccountScreen /> },
];

// Each screen has a boundary of its own: a fault in one shows in its place and leaves the
// frame, the rack and the other screens running.
export function AppRoutes() {
  return (
    <Routes>
      <Route path="/app" element={<AppLayout />}>
        {screenRoutes.map(({ path, title, element }) => {
          const guarded = <ScreenErrorBoundary screen={title}>{element}</ScreenErrorBoundary>;
          return path === undefined ? (
            <Route key="index" index element={guarded} />
          ) : (
            <Route key={path} path={path} element={guarded} />
          );
        })}
      </Route>
      <Route path="*" element={<Navigate to="/app" replace />} />
    </Routes>
  );
}
