import { EllipsisVertical } from "lucide-react";
import type { MouseEvent } from "react";
import type { DsmUserEntry } from "./types";
import { UserAvatar } from "./UserAvatar";
import { cardSubtitle, isDisabled } from "./userList";

export type CardVariant = "admin" | "user";

interface UserCardProps {
  user: DsmUserEntry;
  variant: CardVariant;
  selected: boolean;
  onSelect: (name: string) => void;
  onMenu: (name: string, x: number, y: number) => void;
}

export function UserCard({ user, variant, selected, onSelect, onMenu }: UserCardProps) {
  const classes = ["mc", `mc--${variant}`];
  // Administrator cards are never drawn as disabled.
  if (variant === "user" && isDisabled(user)) classes.push("mc--disabled");
  if (selected) classes.push("mc--selected");
  const openMenu = (event: MouseEvent) => {
    event.preventDefault();
    event.stopPropagation();
    onMenu(user.name, event.clientX, event.clientY);
  };
  const subtitle = cardSubtitle(user);
  return (
    <div
      className={classes.join(" ")}
      role="button"
      tabIndex={0}
      aria-label={user.name}
      aria-pressed={selected}
      onClick={() => onSelect(user.name)}
      onKeyDown={(event) => {
        if (event.key === "Enter" || event.key === " ") {
          event.preventDefault();
          onSelect(user.name);
        }
      }}
      onContextMenu={openMenu}
    >
      <UserAvatar name={user.name} size={32} />
      <div className="mc__text">
        <div className="mc__name">{user.name}</div>
        {subtitle && <div className="mc__subtitle">{subtitle}</div>}
      </div>
      <button type="button" className="mc__actions" title="Actions" aria-label={`Actions for ${user.name}`} onClick={openMenu}>
        <EllipsisVertical size={14} />
      </button>
    </div>
  );
}
