// A call's outcome as a value, so that calls started together can each fail on their own.

import { rejectionText } from "./refusals";

export type Settled = { ok: true; value: unknown } | { ok: false; text: string };

export async function settle(call: Promise<unknown>): Promise<Settled> {
  try {
    return { ok: true, value: await call };
  } catch (reason) {
    return { ok: false, text: rejectionText(reason) };
  }
}
