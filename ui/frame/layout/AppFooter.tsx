import { Server, ShieldCheck } from "lucide-react";
import { useConnectionStore } from "../../servers/connectionStore";
import { AppLogo } from "../AppLogo";
import { appVersion } from "../appVersion";
import { useTheme } from "../theme/themeContext";
import { footerConnectionText, footerShowsOnline } from "./footerStatus";
import "./AppFooter.css";

export function AppFooter() {
  const activeNas = useConnectionStore((s) => s.activeNas);
  const trouble = useConnectionStore((s) => s.activeTrouble);
  const { theme } = useTheme();
  const online = footerShowsOnline(activeNas);

  return (
    <footer className="app-footer">
      <div className="app-footer__product">
        <AppLogo size={18} />
        <strong>Orvane</strong>
        <span className="app-footer__edition">SERVER CONSOLE</span>
      </div>
      <div className="app-footer__connection" title={activeNas && trouble ? `${activeNas.name}: ${trouble}` : undefined}>
        <span className={`app-footer__status${online ? " app-footer__status--online" : ""}`} />
        <Server size={12} />
        <span>{footerConnectionText(activeNas)}</span>
      </div>
      <div className="app-footer__meta">
        <span className="app-footer__session">
          <ShieldCheck size={11} /> Local encrypted session
        </span>
        <span>{theme === "dark" ? "Dark console" : "Light console"}</span>
        <strong className="app-footer__version">{appVersion}</strong>
      </div>
    </footer>
  );
}
