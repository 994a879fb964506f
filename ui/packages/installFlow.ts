// The install of one catalogue package as the screen follows it: asked, confirmed, under way
// (with what the backend reports of its progress), then settled with a report. The NAS installs
// one package at a time for this program, so a second install is not offered while one runs.
import type { NasActivityAnswer } from "../frame/nasActivity/nasActivity";
import type { ActionReport } from "./packageActions";
import type { CatalogPackage } from "./packageTypes";

/** How far the backend's install has come, as the NAS activity record reports it. */
export interface InstallProgress {
  id: string;
  /** waiting: queued behind another command that holds the NAS; the others are the install's steps. */
  stage: "waiting" | "starting" | "downloading" | "installing";
  /** Download checks made so far, and the most that will be made. */
  poll: number;
  polls_max: number;
  /** The download's progress as the NAS gave it (0–100); null when it gave none. */
  percent: number | null;
}

/**
 * The progress of the install of `id` from what holds the NAS: its own record, or "waiting"
 * while another command holds the NAS; null before anything is known.
 */
export function installProgressFrom(answer: NasActivityAnswer | null, id: string): InstallProgress | null {
  if (answer === null) return null;
  const holder = answer.holder;
  if (holder?.command === "package_install" && holder.subject === id) {
    const stage = holder.stage === "downloading" || holder.stage === "installing" ? holder.stage : "starting";
    return { id, stage, poll: holder.step, polls_max: holder.steps, percent: holder.percent };
  }
  return { id, stage: "waiting", poll: 0, polls_max: 0, percent: null };
}

/** The package that an install holding the NAS works on, if one does. */
export function installHoldingTheNas(answer: NasActivityAnswer | null): string | null {
  return answer?.holder?.command === "package_install" ? answer.holder.subject : null;
}

export type InstallFlow =
  | { kind: "idle" }
  | { kind: "confirming"; entry: CatalogPackage }
  | { kind: "installing"; entry: CatalogPackage; progress: InstallProgress | null }
  | { kind: "settled"; entry: CatalogPackage; report: ActionReport };

export type InstallEvent =
  | { type: "ask"; entry: CatalogPackage }
  | { type: "answer"; yes: boolean }
  | { type: "progress"; progress: InstallProgress | null }
  | { type: "done"; report: ActionReport }
  | { type: "acknowledge" };

export const idleInstall: InstallFlow = { kind: "idle" };

export function installFlow(state: InstallFlow, event: InstallEvent): InstallFlow {
  switch (event.type) {
    case "ask":
      return state.kind === "idle" ? { kind: "confirming", entry: event.entry } : state;
    case "answer":
      if (state.kind !== "confirming") return state;
      return event.yes ? { kind: "installing", entry: state.entry, progress: null } : idleInstall;
    case "progress":
      // A report about another package (an install started elsewhere) is not this one's.
      if (state.kind !== "installing") return state;
      if (event.progress !== null && event.progress.id !== state.entry.id) return state;
      return { ...state, progress: event.progress };
    case "done":
      return state.kind === "installing" ? { kind: "settled", entry: state.entry, report: event.report } : state;
    case "acknowledge":
      return state.kind === "settled" ? idleInstall : state;
  }
}

/** The id of the package being installed, for the card that shows it. */
export function installingId(state: InstallFlow): string | null {
  return state.kind === "installing" ? (state.entry.id ?? null) : null;
}

/** While one install is asked for or under way, no other is offered. */
export function installBusy(state: InstallFlow): boolean {
  return state.kind !== "idle";
}

export function progressText(progress: InstallProgress | null): string {
  if (progress === null) return "Starting...";
  switch (progress.stage) {
    case "waiting":
      return "Waiting for the NAS...";
    case "starting":
      return "Starting download...";
    case "downloading":
      return progress.percent === null
        ? `Downloading (check ${progress.poll} of ${progress.polls_max})...`
        : `Downloading ${Math.round(progress.percent)}%...`;
    case "installing":
      return "Installing...";
  }
}

/** The bar's fill (0–100): the download's share, full while the file is installed. */
export function progressFill(progress: InstallProgress | null): number {
  if (progress === null || progress.stage === "waiting" || progress.stage === "starting") return 0;
  if (progress.stage === "installing") return 100;
  if (progress.percent !== null) return Math.max(0, Math.min(100, progress.percent));
  return progress.polls_max > 0 ? Math.min(100, (progress.poll / progress.polls_max) * 100) : 0;
}
