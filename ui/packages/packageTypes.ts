// The page-side records of the package commands. Field names are the NAS's own; every one may
// be missing, and the rules in packageRules.ts say which alternatives stand in.

/** The NAS's reply envelope, which the package and container commands pass on unchanged. */
export interface NasReply<T> {
  success?: boolean;
  data?: T;
  error?: { code?: number; errors?: unknown };
}

export interface InstalledPackage {
  id?: string;
  name?: string;
  dname?: string;
  desc?: string;
  version?: string;
  status?: string;
  is_running?: boolean;
  additional?: {
    status?: string;
    status_origin?: string;
    running_status?: string;
    is_running?: boolean;
    startable?: boolean;
    install_type?: string;
    ctl_uninstall?: boolean;
    description?: string;
    installed_info?: { path?: string };
  };
}

export interface CatalogPackage {
  id?: string;
  dname?: string;
  version?: string;
  desc?: string;
  category?: string;
  icon?: string;
  thumbnail?: string[];
  link?: string;
  md5?: string;
  size?: number;
  beta?: boolean;
}

export type InstalledListReply = NasReply<{ packages?: InstalledPackage[]; total?: number }>;
export type CatalogueReply = NasReply<{ packages?: CatalogPackage[]; total?: number }>;
export type PackageActionReply = NasReply<Record<string, unknown>>;

export interface InstallArgs {
  id: string;
  url: string;
  volume: string;
  size: number;
  checksum: string;
}

export type PackageAction = "start" | "stop";
