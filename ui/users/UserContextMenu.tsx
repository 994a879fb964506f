import { Pencil, Trash2, UserCheck, UserRound, UserX } from "lucide-react";
import type { ReactNode } from "react";
import type { ContextMenuAt } from "./usersScreenState";

interface UserContextMenuProps {
  menu: ContextMenuAt;
  isAdminViewer: boolean;
  isProtected: boolean;
  disabled: boolean;
  onView: () => void;
  onEdit: () => void;
  onToggleEnabled: () => void;
  onDelete: () => void;
}

function Item({ icon, label, danger, onClick }: { icon: ReactNode; label: string; danger?: boolean; onClick: () => void }) {
  return (
    <button type="button" role="menuitem" className={`ug__menu-item${danger ? " ug__menu-item--danger" : ""}`} onClick={onClick}>
      {icon}
      {label}
    </button>
  );
}

/** Any click in the window closes it (the screen listens); an item acts, then closes it. */
export function UserContextMenu(props: UserContextMenuProps) {
  const { menu, isAdminViewer, isProtected, disabled } = props;
  return (
    <div className="ug__menu" role="menu" aria-label={`Actions for ${menu.name}`} style={{ left: menu.x, top: menu.y }}>
      <Item icon={<UserRound size={14} />} label="View Profile" onClick={props.onView} />
      {isAdminViewer && (
        <>
          <Item icon={<Pencil size={14} />} label="Edit User" onClick={props.onEdit} />
          {!isProtected && (
            <>
              <Item
                icon={disabled ? <UserCheck size={14} /> : <UserX size={14} />}
                label={disabled ? "Enable" : "Disable"}
                onClick={props.onToggleEnabled}
              />
              <div className="ug__menu-divider" role="separator" />
              <Item icon={<Trash2 size={14} />} label="Delete User" danger onClick={props.onDelete} />
            </>
          )}
        </>
      )}
    </div>
  );
}
