import { LoaderCircle, Pencil, ShieldCheck, Trash2, UserCheck, UserX, X } from "lucide-react";
import type { ReactNode } from "react";
import type { DsmQuotaUsage, DsmUserEntry } from "./types";
import { UserAvatar } from "./UserAvatar";
import { formatPasswordDate } from "./userFormat";
import { isDisabled, quotaRowView } from "./userList";

interface UserProfilePanelProps {
  name: string;
  profile: DsmUserEntry | null;
  loading: boolean;
  quotaRows: DsmQuotaUsage[];
  isAdministrator: boolean;
  detailsAllowed: boolean;
  isAdminViewer: boolean;
  isProtected: boolean;
  accessShown: boolean;
  /** The permission tabs, rendered under View Permissions once shown. */
  accessTabs: ReactNode;
  onClose: () => void;
  onViewPermissions: () => void;
  onEdit: () => void;
  onToggleEnabled: () => void;
  onDelete: () => void;
}

function Row({ label, children }: { label: string; children: ReactNode }) {
  return (
    <div className="ug__row">
      <span className="ug__row-label">{label}</span>
      <span className="ug__row-value">{children}</span>
    </div>
  );
}

function Details({ profile, quotaRows }: { profile: DsmUserEntry; quotaRows: DsmQuotaUsage[] }) {
  const groups = profile.groups ?? [];
  return (
    <>
      <section className="ug__section" aria-label="Account">
        <h4 className="ug__section-title">Account</h4>
        <Row label="Username">{profile.name}</Row>
        {profile.email && <Row label="Email">{profile.email}</Row>}
        {profile.uid !== undefined && <Row label="UID">{profile.uid}</Row>}
        {"password_last_change" in profile && (
          <Row label="Password Changed">{formatPasswordDate(profile.password_last_change)}</Row>
        )}
      </section>
      {groups.length > 0 && (
        <section className="ug__section" aria-label="Groups">
          <h4 className="ug__section-title">Groups</h4>
          <div className="ug__chips">
            {groups.map((group) => (
              <span key={group} className="ug__chip">
                {group}
              </span>
            ))}
          </div>
        </section>
      )}
      {quotaRows.length > 0 && (
        <section className="ug__section" aria-label="Storage Quota">
          <h4 className="ug__section-title">Storage Quota</h4>
          {quotaRows.map((row, index) => {
            const view = quotaRowView(row, index);
            return (
              <div key={`${view.label}-${index}`} className="ug__quota">
                <div className="ug__quota-head">
                  <span>{view.label}</span>
                  <span className="ug__quota-figures">
                    {view.used} / {view.limit}
                  </span>
                </div>
                <div className="ug__bar">
                  <div className="ug__bar-fill" style={{ width: `${view.percent}%` }} />
                </div>
              </div>
            );
          })}
        </section>
      )}
    </>
  );
}

export function UserProfilePanel(props: UserProfilePanelProps) {
  const { name, profile, loading, isAdminViewer } = props;
  const disabled = isDisabled(profile);
  return (
    <aside className="ug__panel" aria-label="Personal">
      <header className="ug__panel-header">
        <h3>Personal</h3>
        <button type="button" className="ug__icon-btn" title="Close" aria-label="Close profile" onClick={props.onClose}>
          <X size={16} />
        </button>
      </header>
      {loading || !profile ? (
        <div className="ug__loading ug__loading--small">
          <LoaderCircle size={18} className="ug__spin" /> Loading...
        </div>
      ) : (
        <div className="ug__panel-body">
          <div className="ug__identity">
            <UserAvatar name={profile.name || name} size={56} />
            <div className="ug__identity-name">{profile.name || name}</div>
            {profile.description && <div className="ug__identity-description">{profile.description}</div>}
            <div className="ug__chips">
              {disabled && <span className="ug__chip ug__chip--danger">Disabled</span>}
              {props.isAdministrator && <span className="ug__chip ug__chip--gold">Admin</span>}
            </div>
          </div>
          {props.detailsAllowed && <Details profile={profile} quotaRows={props.quotaRows} />}
          {isAdminViewer && (
            <>
              <button type="button" className="btn btn-secondary ug__wide" onClick={props.onViewPermissions}>
                <ShieldCheck size={14} /> View Permissions
              </button>
              {props.accessShown && props.accessTabs}
              <div className="ug__panel-actions">
                <button type="button" className="btn btn-secondary" onClick={props.onEdit}>
                  <Pencil size={14} /> Edit
                </button>
                {!props.isProtected && (
                  <>
                    <button type="button" className="btn btn-secondary" onClick={props.onToggleEnabled}>
                      {disabled ? <UserCheck size={14} /> : <UserX size={14} />}
                      {disabled ? "Enable" : "Disable"}
                    </button>
                    <button type="button" className="btn btn-danger" onClick={props.onDelete}>
                      <Trash2 size={14} /> Delete
                    </button>
                  </>
                )}
              </div>
            </>
          )}
        </div>
      )}
    </aside>
  );
}
