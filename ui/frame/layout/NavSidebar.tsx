import { useLocation, useNavigate } from "react-router";
import { useConnectionStore } from "../../servers/connectionStore";
import { appVersion } from "../appVersion";
import {
  adminNavItems,
  bottomNavItem,
  isNavItemActive,
  mainNavItems,
  showsAdminGroup,
  type NavItem,
} from "./navigation";
import "./NavSidebar.css";

export function NavSidebar() {
  const activeNas = useConnectionStore((s) => s.activeNas);
  const { pathname } = useLocation();
  const navigate = useNavigate();

  if (!activeNas) return null;

  const renderItem = (item: NavItem) => {
    const Icon = item.icon;
    const active = isNavItemActive(item, pathname);
    return (
      <button
        key={item.path}
        type="button"
        className={`sidebar__item${active ? " active" : ""}`}
        title={item.label}
        onClick={() => navigate(item.path)}
      >
        <Icon size={15} className={`sidebar__item-icon ${item.colorClass}`} />
        <span className="sidebar__item-label">{item.label}</span>
      </button>
    );
  };

  return (
    <nav className="nav-sidebar">
      <div className="nav-sidebar__nas-label">
        <div className="nav-sidebar__nas-name">{activeNas.name}</div>
        <div className="nav-sidebar__nas-model">{activeNas.model}</div>
      </div>
      <div className="nav-sidebar__nav">
        {mainNavItems.map(renderItem)}
        {showsAdminGroup(activeNas) && (
          <>
            <div className="sidebar__section-label">Admin</div>
            {adminNavItems.map(renderItem)}
          </>
        )}
      </div>
      <div className="nav-sidebar__bottom">
        {renderItem(bottomNavItem)}
        <div className="nav-sidebar__version">{appVersion}</div>
      </div>
    </nav>
  );
}
