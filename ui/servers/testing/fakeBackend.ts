// A backend for the connection tests: one session slot that every successful login replaces,
// a secure store entry, and logins that can be held open to force an interleaving.
import type { LoginRequest, LoginResponse } from "../commands";
import { mockInvoke, type InvokeMock } from "../../frame/commands";
import type { NasConnection } from "../connectionStore";

export function makeAnswer(overrides: Partial<LoginResponse> = {}): LoginResponse {
  return {
    success: true,
    error: null,
    error_code: null,
    host: "127.0.0.1",
    port: 5001,
    use_https: true,
    model: "DS920+",
    dsm_version: "DSM 7.2",
    serial: "SERIAL1",
    hostname: "basement",
    is_admin: true,
    did: null,
    cert_fingerprint: null,
    ...overrides,
  };
}

export function failure(error: string, error_code: number | null = null): LoginResponse {
  return {
    ...makeAnswer(),
    success: false,
    error,
    error_code,
    host: null,
    port: null,
    use_https: null,
    model: null,
    dsm_version: null,
    serial: null,
    hostname: null,
    is_admin: null,
  };
}

export function makeServer(overrides: Partial<NasConnection> = {}): NasConnection {
  return {
    id: "nas-1",
    name: "Basement",
    host: "10.9.9.1",
    port: 5001,
    protocol: "https",
    username: "admin",
    password: "secret",
    model: "DS920+",
    dsm_version: "DSM 7.1",
    serial: "SERIAL1",
    status: "offline",
    is_admin: true,
    updatedAt: "2026-01-01T00:00:00.000Z",
    ...overrides,
  };
}

interface Gate {
  promise: Promise<void>;
  release: () => void;
}

function gate(): Gate {
  let release!: () => void;
  const promise = new Promise<void>((resolve) => {
    release = resolve;
  });
  return { promise, release };
}

type Answerer = (request: LoginRequest) => LoginResponse | Error;

export class FakeBackend {
  /** The address whose session the backend holds, or null. */
  session: string | null = null;
  stored: string | null = null;
  loadError: string | null = null;
  saveError: string | null = null;
  discoverAnswer: () => Promise<unknown> = () => Promise.resolve({ devices: [], scanned_subnets: [], elapsed_ms: 1 });
  readonly logins: LoginRequest[] = [];
  readonly saves: string[] = [];
  /** Session calls in the order they started: "login <address>" or "logout". */
  readonly sessionCalls: string[] = [];
  /** The most session calls that were ever on their way at once. */
  mostInFlight = 0;
  readonly mock: InvokeMock;
  private inFlight = 0;
  private readonly accounts = new Map<string, Answerer>();
  private readonly holds = new Map<string, Gate[]>();

  constructor() {
    this.mock = mockInvoke({
      secure_load: () => {
        if (this.loadError !== null) throw this.loadError;
        return this.stored;
      },
      secure_save: ({ data }) => {
        if (this.saveError !== null) throw this.saveError;
        this.saves.push(data);
        this.stored = data;
        return null;
      },
      nas_login: ({ request }) => this.login(request),
      nas_logout: () => this.logout(),
      nas_discover: () => this.discoverAnswer() as never,
    });
  }

  account(address: string, answer: LoginResponse | Answerer | Error): this {
    this.accounts.set(address, typeof answer === "function" ? answer : () => answer);
    return this;
  }

  /** The next login to this address waits until the returned function is called. */
  hold(address: string): () => void {
    const g = gate();
    this.holds.set(address, [...(this.holds.get(address) ?? []), g]);
    return g.release;
  }

  savedList(): NasConnection[] {
    return JSON.parse(this.stored ?? "[]") as NasConnection[];
  }

  restore(): void {
    this.mock.restore();
  }

  private enter(call: string) {
    this.sessionCalls.push(call);
    this.inFlight += 1;
    this.mostInFlight = Math.max(this.mostInFlight, this.inFlight);
  }

  private async login(request: LoginRequest): Promise<LoginResponse> {
    this.enter(`login ${request.address}`);
    this.logins.push(request);
    try {
      const held = this.holds.get(request.address)?.shift();
      if (held) await held.promise;
      const answer = this.accounts.get(request.address)?.(request) ?? failure("Network error: refused");
      if (answer instanceof Error) throw answer.message;
      if (answer.success) this.session = request.address;
      return answer;
    } finally {
      this.inFlight -= 1;
    }
  }

  private async logout(): Promise<null> {
    this.enter("logout");
    await Promise.resolve();
    this.session = null;
    this.inFlight -= 1;
    return null;
  }
}

/** Lets every queued promise chain run to its next timer or held login. */
export async function settle(): Promise<void> {
  for (let i = 0; i < 100; i += 1) await Promise.resolve();
}
