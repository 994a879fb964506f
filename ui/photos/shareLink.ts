// The link of a share reply: the one the NAS gave, or the NAS's share page of its passphrase.
// A download address carries the session id, so only its origin is ever used.
import type { PhotoReply, PhotoShareReply } from "./photoTypes";

export const sharePagePath = "/mo/sharing/";

function text(value: unknown): string | undefined {
  return typeof value === "string" && value !== "" ? value : undefined;
}

/** The link ready in the reply, else none. */
export function readyShareLink(reply: PhotoReply<PhotoShareReply> | null | undefined): string | undefined {
  return text(reply?.data?.url) ?? text(reply?.data?.link);
}

export function sharePassphrase(reply: PhotoReply<PhotoShareReply> | null | undefined): string | undefined {
  return text(reply?.data?.passphrase);
}

/** Scheme, host and port of an address (a default port left out); none when it does not parse. */
export function originOf(address: string): string | undefined {
  try {
    const origin = new URL(address).origin;
    return origin === "null" ? undefined : origin;
  } catch {
    return undefined;
  }
}

export function passphraseLink(downloadAddress: string, passphrase: string): string | undefined {
  const origin = originOf(downloadAddress);
  return origin ? `${origin}${sharePagePath}${encodeURIComponent(passphrase)}` : undefined;
}
