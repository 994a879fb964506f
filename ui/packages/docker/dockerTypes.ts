// The page-side records of the container commands. Field names are the NAS's own; the NAS may
// use either spelling of a field, and every one may be missing.
import type { NasReply } from "../packageTypes";

export interface ContainerInfo {
  name?: string;
  Names?: string[];
  image?: string;
  Image?: string;
  status?: string;
  state?: string;
  State?: string;
  up_time?: number;
}

export interface ContainerResource {
  name?: string;
  cpu?: number;
  CPUPerc?: number;
  memory?: number;
  MemUsage?: number;
}

/** `docker_get_container`'s data: Docker's own inspection and the NAS's profile of it. */
export interface ContainerDetailsData {
  details?: {
    Id?: string;
    Created?: string;
    Config?: { Image?: string; Hostname?: string };
    State?: { Status?: string; StartedAt?: string; ExitCode?: number };
    HostConfig?: { RestartPolicy?: { Name?: string }; NetworkMode?: string };
    NetworkSettings?: { Networks?: Record<string, { IPAddress?: string }> };
  };
  profile?: {
    image?: string;
    port_bindings?: { container_port?: number; host_port?: number; type?: string }[];
    volume_bindings?: { host_volume_file?: string; mount_point?: string; type?: string }[];
    network?: { name?: string }[];
  };
}

export type ContainerListReply = NasReply<{ containers?: ContainerInfo[]; total?: number }>;
export type ResourceReply = NasReply<{ resources?: ContainerResource[] }>;
export type ContainerDetailsReply = NasReply<ContainerDetailsData>;
export type ContainerActionReply = NasReply<Record<string, unknown>>;

export type ContainerAction = "start" | "stop" | "restart";

/** One container as the Docker screen shows it. */
export interface DockerContainer {
  name: string;
  image: string;
  status: string;
  up_time: number;
  cpu?: number;
  memory?: number;
}
