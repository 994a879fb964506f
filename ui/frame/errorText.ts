/** The text of whatever a failed call or a thrown value carries; empty when it carries none. */
export function errorText(error: unknown): string {
  if (typeof error === "string") return error;
  if (error instanceof Error) return error.message;
  return error === undefined || error === null ? "" : String(error);
}
