import { LoaderCircle } from "lucide-react";
import type { EditFields } from "./userDialogs";
import { UserModal } from "./UserModal";

interface EditUserDialogProps {
  name: string;
  fields: EditFields;
  saving: boolean;
  onChange: (fields: EditFields) => void;
  onSave: () => void;
  onClose: () => void;
}

/** Not a form: Enter does nothing and the browser validates nothing. */
export function EditUserDialog({ name, fields, saving, onChange, onSave, onClose }: EditUserDialogProps) {
  return (
    <UserModal title={`Edit — ${name}`} onClose={onClose}>
      <div className="ug__form">
        <label className="ug__field">
          <span>Email</span>
          <input
            className="input ug__input"
            type="email"
            value={fields.email}
            onChange={(event) => onChange({ ...fields, email: event.target.value })}
            placeholder="user@example.com"
            autoFocus
          />
        </label>
        <label className="ug__field">
          <span>Description</span>
          <input
            className="input ug__input"
            value={fields.description}
            onChange={(event) => onChange({ ...fields, description: event.target.value })}
            placeholder="Full name or description"
          />
        </label>
        <div className="ug__modal-actions">
          <button type="button" className="btn btn-secondary" onClick={onClose}>
            Cancel
          </button>
          <button type="button" className="btn btn-primary" disabled={saving} onClick={onSave}>
            {saving ? (
              <>
                <LoaderCircle size={14} className="ug__spin" /> Saving...
              </>
            ) : (
              "Save Changes"
            )}
          </button>
        </div>
      </div>
    </UserModal>
  );
}
