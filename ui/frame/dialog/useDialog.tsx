import { useCallback, useEffect, useRef, useState, type ReactElement } from "react";
import { ConfirmDialog } from "./ConfirmDialog";
import type { DialogConfig } from "./dialogConfig";

interface DialogState {
  open: boolean;
  config: DialogConfig;
  /** Tells one question from the next, so a late answer never settles a newer question. */
  serial: number;
}

export interface UseDialog {
  showDialog: (config: DialogConfig) => Promise<boolean>;
  DialogComponent: ReactElement;
}

export function useDialog(): UseDialog {
  const [state, setState] = useState<DialogState>({
    open: false,
    config: { title: "", message: "" },
    serial: 0,
  });
  const pending = useRef<{ serial: number; resolve: (answer: boolean) => void } | null>(null);
  const nextSerial = useRef(0);

  const settle = useCallback((serial: number, answer: boolean) => {
    const current = pending.current;
    if (!current || current.serial !== serial) return;
    pending.current = null;
    current.resolve(answer);
    setState((s) => ({ ...s, open: false }));
  }, []);

  const showDialog = useCallback((config: DialogConfig) => {
    // A caller must never wait forever: a new question answers the one still open with "no".
    const previous = pending.current;
    pending.current = null;
    previous?.resolve(false);

    const serial = ++nextSerial.current;
    return new Promise<boolean>((resolve) => {
      pending.current = { serial, resolve };
      setState({ open: true, config, serial });
    });
  }, []);

  // A screen that goes away with its question open gets "no" rather than no answer at all.
  useEffect(
    () => () => {
      const current = pending.current;
      pending.current = null;
      current?.resolve(false);
    },
    [],
  );

  const { open, config, serial } = state;
  const DialogComponent = (
    <ConfirmDialog
      key={serial}
      open={open}
      title={config.title}
      message={config.message}
      variant={config.variant}
      confirmText={config.confirmText}
      cancelText={config.cancelText}
      showCancel={config.showCancel}
      onConfirm={() => settle(serial, true)}
      onCancel={() => settle(serial, false)}
    />
  );
  return { showDialog, DialogComponent };
}
