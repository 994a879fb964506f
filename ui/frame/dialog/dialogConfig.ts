export type DialogVariant = "danger" | "warning" | "info" | "success";

export interface DialogConfig {
  title: string;
  message: string;
  variant?: DialogVariant;
  confirmText?: string;
  cancelText?: string;
  showCancel?: boolean;
}

/** How long the closing animation runs before the answer is passed on. */
export const dialogCloseDelayMs = 200;

export function confirmLabel(variant: DialogVariant, confirmText?: string): string {
  if (confirmText) return confirmText;
  return variant === "danger" ? "Delete" : "OK";
}
