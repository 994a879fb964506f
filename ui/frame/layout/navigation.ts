import {
  Activity,
  CircleUserRound,
  Container,
  Film,
  FolderOpen,
  Image,
  LayoutDashboard,
  Package,
  ScrollText,
  Users,
  type LucideIcon,
} from "lucide-react";
import type { NasConnection } from "../../servers/connectionStore";

export interface NavItem {
  icon: LucideIcon;
  label: string;
  path: string;
  colorClass: string;
}

export const mainNavItems: readonly NavItem[] = [
  { icon: LayoutDashboard, label: "Dashboard", path: "/app/dashboard", colorClass: "icon--dashboard" },
  { icon: FolderOpen, label: "File Station", path: "/app/files", colorClass: "icon--files" },
  { icon: Film, label: "Media", path: "/app/media", colorClass: "icon--media" },
  { icon: Image, label: "Photos", path: "/app/photos", colorClass: "icon--photos" },
];

export const adminNavItems: readonly NavItem[] = [
  { icon: Activity, label: "Resource Monitor", path: "/app/monitor", colorClass: "icon--monitor" },
  { icon: Users, label: "Users & Groups", path: "/app/users", colorClass: "icon--users" },
  { icon: Package, label: "Packages", path: "/app/packages", colorClass: "icon--packages" },
  { icon: Container, label: "Docker", path: "/app/docker", colorClass: "icon--docker" },
  { icon: ScrollText, label: "Log Center", path: "/app/logs", colorClass: "icon--monitor" },
];

export const bottomNavItem: NavItem = {
  icon: CircleUserRound,
  label: "NAS Account",
  path: "/app/settings",
  colorClass: "icon--settings",
};

/** Admin screens are offered only to an account known to administer the NAS. */
export function showsAdminGroup(nas: Pick<NasConnection, "is_admin"> | null): boolean {
  return nas?.is_admin === true;
}

/** Exact match only: the index route shows the Dashboard without lighting its item. */
export function isNavItemActive(item: NavItem, pathname: string): boolean {
  return item.path === pathname;
}
