// The answer of nas_get_system_info: the `data` member of each of four NAS replies, or null
// where that request failed. Field names are the NAS's own; every one may be missing.

export interface DsmInfoData {
  model?: string;
  version_string?: string;
  version?: string;
  hostname?: string;
  uptime?: number;
  temperature?: number;
  serial?: string;
}

export interface NetworkEntry {
  device?: string;
  rx?: number;
  tx?: number;
}

export interface UtilizationData {
  cpu?: { user_load?: number; system_load?: number };
  memory?: { total_real?: number; avail_real?: number; buffer?: number; cached?: number };
  network?: NetworkEntry[];
}

export interface VolumeEntry {
  id?: string;
  vol_path?: string;
  display_name?: string;
  size?: { total?: number | string; used?: number | string };
  status?: string;
  fs_type?: string;
  raid_type?: string;
}

export interface DiskEntry {
  id?: string;
  name?: string;
  model?: string;
  vendor?: string;
  status?: string;
  smart_status?: string;
  temp?: number;
  temperature?: number;
  size_total?: number | string;
}

export interface StorageData {
  volumes?: VolumeEntry[];
  disks?: DiskEntry[];
}

export interface InstalledPackage {
  id?: string;
  name?: string;
  dname?: string;
  version?: string;
  status?: string;
  is_running?: boolean;
  additional?: {
    status?: string;
    status_origin?: string;
    running_status?: string;
    is_running?: boolean;
  };
}

export interface SystemInfo {
  dsm: DsmInfoData | null;
  utilization: UtilizationData | null;
  storage: StorageData | null;
  packages: { packages?: InstalledPackage[] } | null;
}
