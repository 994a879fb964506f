// The answer of nas_get_system_info: the `data` member of each of four NAS replies, or null
// where that request failed. Field names are the NAS's own; every one may be missing, and a
// NAS may write any number as a decimal text.

export interface DsmInfoData {
  model?: string;
  version_string?: string;
  version?: string;
  hostname?: string;
  uptime?: number;
  temperature?: number;
  serial?: string;
}

/** A figure as the NAS writes it: a number, or now and then its decimal text. */
export type Figure = number | string;

export interface NetworkEntry {
  device?: string;
  /** Bytes per second received and sent. */
  rx?: Figure;
  tx?: Figure;
}

/** One disk's or volume's activity: bytes and operations per second, and percent busy. */
export interface IoEntry {
  device?: string;
  display_name?: string;
  read_byte?: Figure;
  write_byte?: Figure;
  read_access?: Figure;
  write_access?: Figure;
  utilization?: Figure;
}

/** DSM 7 answers `disk` as an object with the disks and a total; some firmware as a list. */
export type DiskActivity = IoEntry[] | { disk?: IoEntry[]; total?: IoEntry };

export interface UtilizationData {
  cpu?: { user_load?: Figure; system_load?: Figure; other_load?: Figure };
  memory?: {
    total_real?: Figure;
    avail_real?: Figure;
    buffer?: Figure;
    cached?: Figure;
    total_swap?: Figure;
    swap_total?: Figure;
    avail_swap?: Figure;
    used_swap?: Figure;
    swap_used?: Figure;
  };
  network?: NetworkEntry[];
  disk?: DiskActivity;
  space?: { volume?: IoEntry[]; total?: IoEntry };
}

export interface VolumeEntry {
  id?: string;
  vol_path?: string;
  display_name?: string;
  size?: { total?: Figure; used?: Figure };
  total_size?: Figure;
  used_size?: Figure;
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
  temp?: Figure;
  temperature?: Figure;
  size_total?: Figure;
}

export interface StorageData {
  volumes?: VolumeEntry[];
  vol_info?: VolumeEntry[];
  disks?: DiskEntry[];
  disk_info?: DiskEntry[];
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
