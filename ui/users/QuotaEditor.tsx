import { LoaderCircle, Pencil } from "lucide-react";
import { quotaEmptyText, type VolumeRow } from "./accessRules";
import type { QuotaEditor as EditorState } from "./accessTabsState";
import { formatQuotaSize } from "./userFormat";

interface QuotaEditorProps {
  rows: VolumeRow[];
  notice: string | null;
  isAdministrator: boolean;
  editor: EditorState | null;
  isBusy: (volume: string) => boolean;
  onToggle: (row: VolumeRow) => void;
  onType: (text: string) => void;
  onSet: () => void;
}

export function QuotaEditor({ rows, notice, isAdministrator, editor, isBusy, onToggle, onType, onSet }: QuotaEditorProps) {
  if (notice) return <p className="ug__notice">{notice}</p>;
  if (rows.length === 0) return <p className="ug__empty">{quotaEmptyText(isAdministrator)}</p>;
  return (
    <ul className="ug__perm-list" aria-label="Quotas">
      {rows.map((row) => (
        <li key={row.volume} className="ug__quota-row">
          <div className="ug__quota-head">
            <span className="ug__perm-name">{row.volume}</span>
            {isBusy(row.volume) ? (
              <LoaderCircle size={14} className="ug__spin" aria-label="Changing" />
            ) : (
              <button type="button" className="ug__icon-btn" title="Edit quota" aria-label={`Edit quota on ${row.volume}`} onClick={() => onToggle(row)}>
                <Pencil size={12} />
              </button>
            )}
          </div>
          <div className="ug__bar">
            <div className="ug__bar-fill" style={{ width: `${row.fill}%` }} />
          </div>
          <div className="ug__quota-figures">
            {formatQuotaSize(row.used)} / {row.quota > 0 ? formatQuotaSize(row.quota) : "Unlimited"}
          </div>
          {editor?.volume === row.volume && (
            <div className="ug__quota-editor">
              <input
                className="input ug__input ug__input--small"
                type="text"
                inputMode="numeric"
                value={editor.text}
                placeholder="MB (0=unlimited)"
                aria-label={`Quota on ${row.volume} in MB`}
                aria-invalid={editor.message !== null}
                onChange={(event) => onType(event.target.value)}
                onKeyDown={(event) => {
                  if (event.key === "Enter") onSet();
                }}
                autoFocus
              />
              <span className="ug__unit">MB</span>
              <button type="button" className="btn btn-primary btn-sm" onClick={onSet} disabled={isBusy(row.volume)}>
                Set
              </button>
              {editor.message && (
                <p className="ug__field-error" role="alert">
                  {editor.message}
                </p>
              )}
            </div>
          )}
        </li>
      ))}
    </ul>
  );
}
