import { Eye, EyeOff, LoaderCircle } from "lucide-react";
import type { FormEvent } from "react";
import { canCreate, type CreateFields } from "./userDialogs";
import { UserModal } from "./UserModal";

interface CreateUserDialogProps {
  fields: CreateFields;
  passwordVisible: boolean;
  creating: boolean;
  onChange: (fields: CreateFields) => void;
  onTogglePassword: () => void;
  onSubmit: () => void;
  onClose: () => void;
}

export function CreateUserDialog(props: CreateUserDialogProps) {
  const { fields, passwordVisible, creating, onChange } = props;
  const set = (key: keyof CreateFields) => (event: { target: { value: string } }) =>
    onChange({ ...fields, [key]: event.target.value });
  const submit = (event: FormEvent) => {
    event.preventDefault();
    if (canCreate(fields) && !creating) props.onSubmit();
  };
  return (
    <UserModal title="Create New User" onClose={props.onClose}>
      <form className="ug__form" onSubmit={submit}>
        <label className="ug__field">
          <span>Username *</span>
          <input className="input ug__input" value={fields.username} onChange={set("username")} placeholder="username" required autoFocus />
        </label>
        <label className="ug__field">
          <span>Password *</span>
          <span className="ug__password">
            <input
              className="input ug__input"
              type={passwordVisible ? "text" : "password"}
              value={fields.password}
              onChange={set("password")}
              placeholder="Min 8 chars, mixed case + number"
              autoComplete="new-password"
              required
            />
            <button
              type="button"
              className="ug__icon-btn"
              title={passwordVisible ? "Hide password" : "Show password"}
              aria-label={passwordVisible ? "Hide password" : "Show password"}
              onClick={props.onTogglePassword}
            >
              {passwordVisible ? <EyeOff size={15} /> : <Eye size={15} />}
            </button>
          </span>
        </label>
        <label className="ug__field">
          <span>Email</span>
          <input className="input ug__input" type="email" value={fields.email} onChange={set("email")} placeholder="user@example.com" />
        </label>
        <label className="ug__field">
          <span>Description</span>
          <input className="input ug__input" value={fields.description} onChange={set("description")} placeholder="Full name or description" />
        </label>
        <div className="ug__modal-actions">
          <button type="button" className="btn btn-secondary" onClick={props.onClose}>
            Cancel
          </button>
          <button type="submit" className="btn btn-primary" disabled={creating || !canCreate(fields)}>
            {creating ? (
              <>
                <LoaderCircle size={14} className="ug__spin" /> Creating...
              </>
            ) : (
              "Create User"
            )}
          </button>
        </div>
      </form>
    </UserModal>
  );
}
