// The one road from the UI to the backend and the window shell. Every call goes through
// `invoke`, so tests can put `mockInvoke` in its place and see each call a screen makes.

/** A NAS reply envelope, passed through by most NAS commands unchanged. */
export interface DsmReply<T = Record<string, unknown>> {
  success: boolean;
  data?: T;
  error?: { code: number; errors?: unknown };
}

/** A command that takes no arguments. */
export type NoArgs = Record<string, never>;

/** A `request` object whose fields the owning screen's module pins down. */
export type RequestObject = Record<string, unknown>;

/**
 * What a feature declares of one of its commands: the argument keys at run time (the contract
 * test compares them with the backend's table) and, as types only, its arguments and result.
 */
export interface CommandSpec<A, R> {
  readonly keys: readonly string[];
  /** Never set: carries the types. */
  readonly types?: { args: A; result: R };
}

/** Declares a command: `command<{ name: string }, User>("name")`. */
export function command<A extends object = NoArgs, R = unknown>(
  ...keys: Array<keyof A & string>
): CommandSpec<A, R> {
  return { keys };
}

/** The `{args, result}` entries of a feature's table of specs, for augmenting `Commands`. */
export type CommandTypes<T> = {
  [K in keyof T]: T[K] extends CommandSpec<infer A, infer R> ? { args: A; result: R } : never;
};

/**
 * Every command the page may call. The shell's own operations are here; each feature adds its
 * backend commands from its own commands.ts:
 *
 *     export const userCommands = { user_get: command<{ name: string }, User>("name") };
 *     declare module "../frame/commands" {
 *       interface Commands extends CommandTypes<typeof userCommands> {}
 *     }
 */
export interface Commands {
  "window:minimize": { args: NoArgs; result: null };
  "window:maximize": { args: NoArgs; result: null };
  "window:unmaximize": { args: NoArgs; result: null };
  "window:toggle_maximize": { args: NoArgs; result: null };
  "window:is_maximized": { args: NoArgs; result: boolean };
  "window:close": { args: NoArgs; result: null };
  "window:start_dragging": { args: NoArgs; result: null };
  "window:release_memory": { args: NoArgs; result: null };
  "opener:open_url": { args: { url: string }; result: null };
}

export type CommandName = keyof Commands;
export type CommandArgs<K extends CommandName> = Commands[K]["args"];
export type CommandResult<K extends CommandName> = Commands[K]["result"];

/** Commands whose arguments are all optional may be called without an argument object. */
type ArgsParameter<K extends CommandName> =
  Record<string, never> extends CommandArgs<K>
    ? [args?: CommandArgs<K>]
    : [args: CommandArgs<K>];

type RawInvoke = (name: string, args?: Record<string, unknown>) => Promise<unknown>;

declare global {
  interface Window {
    orvane?: { invoke: RawInvoke };
  }
}

const bridgeInvoke: RawInvoke = (name, args) => {
  const bridge = window.orvane;
  if (!bridge) {
    return Promise.reject(new Error("The desktop shell is not available"));
  }
  return bridge.invoke(name, args ?? {});
};

let activeInvoke: RawInvoke = bridgeInvoke;

/** Told of each call as it starts; the function it returns is called once the call settles. */
export type CallObserver = (name: string) => () => void;

let callObserver: CallObserver | null = null;

/** Puts an observer of every call in place (null: none), whichever bridge answers them. */
export function observeCalls(observer: CallObserver | null): void {
  callObserver = observer;
}

/** How one call ended: its answer, or what it was rejected with. */
export type CallOutcome = { ok: true; value: unknown } | { ok: false; error: unknown };

export type OutcomeListener = (name: string, outcome: CallOutcome) => void;

const outcomeListeners = new Set<OutcomeListener>();

/** Hears how every call ends, whichever bridge answers it; returns the function that stops it. */
export function listenToOutcomes(listener: OutcomeListener): () => void {
  outcomeListeners.add(listener);
  return () => outcomeListeners.delete(listener);
}

function tellOutcome(name: string, outcome: CallOutcome): void {
  for (const listener of outcomeListeners) {
    try {
      listener(name, outcome);
    } catch (error) {
      // A listener's fault must not change what the caller of invoke sees.
      console.warn("[Orvane] Call listener failed:", error);
    }
  }
}

export function invoke<K extends CommandName>(
  name: K,
  ...args: ArgsParameter<K>
): Promise<CommandResult<K>> {
  const settled = callObserver?.(name);
  let call: Promise<unknown>;
  try {
    call = activeInvoke(name, args[0] as Record<string, unknown> | undefined);
  } catch (error) {
    settled?.();
    throw error;
  }
  if (settled) call.then(settled, settled);
  if (outcomeListeners.size > 0)
    call.then(
      (value) => tellOutcome(name, { ok: true, value }),
      (error: unknown) => tellOutcome(name, { ok: false, error }),
    );
  return call as Promise<CommandResult<K>>;
}

export type CommandHandlers = {
  [K in CommandName]?: (args: CommandArgs<K>) => CommandResult<K> | Promise<CommandResult<K>>;
};

export interface RecordedCall {
  name: CommandName;
  args: Record<string, unknown>;
}

export interface InvokeMock {
  /** Every call made while the mock was in place, in order. */
  calls: RecordedCall[];
  /** Puts the real bridge back. */
  restore: () => void;
}

/**
 * Replaces the bridge for a test. A call of a command the test did not provide throws at once,
 * so an unexpected backend call fails the test instead of hanging it.
 */
export function mockInvoke(handlers: CommandHandlers): InvokeMock {
  const calls: RecordedCall[] = [];
  activeInvoke = (name, args) => {
    const handler = handlers[name as CommandName] as
      | ((a: Record<string, unknown>) => unknown)
      | undefined;
    if (!handler) {
      throw new Error(`mockInvoke: unexpected command ${name}`);
    }
    const given = args ?? {};
    calls.push({ name: name as CommandName, args: given });
    try {
      return Promise.resolve(handler(given));
    } catch (error) {
      return Promise.reject(error);
    }
  };
  return {
    calls,
    restore: () => {
      activeInvoke = bridgeInvoke;
    },
  };
}
