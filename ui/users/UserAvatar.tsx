import { avatarStyle, makeAvatarInitials } from "./userFormat";

export function UserAvatar({ name, size }: { name: string; size: 32 | 56 }) {
  return (
    <span className={`ug__avatar ug__avatar--${size}`} style={avatarStyle(name)} aria-hidden="true">
      {makeAvatarInitials(name)}
    </span>
  );
}
