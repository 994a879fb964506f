import { Outlet } from "react-router";
import { useAudioStore } from "../../media/audioStore";
import { MiniPlayer } from "../../media/MiniPlayer";
import { useConnectionStore } from "../../servers/connectionStore";
import { ServerRack } from "../../servers/ServerRack";
import { NasBusyBanner } from "../nasActivity/NasBusyBanner";
import { NoticeToasts } from "../notices/NoticeToasts";
import { TitleBar } from "../titlebar/TitleBar";
import { AppFooter } from "./AppFooter";
import { ConnectingOverlay } from "./ConnectingOverlay";
import { chooseContent } from "./contentChoice";
import { EmptyState } from "./EmptyState";
import { NavSidebar } from "./NavSidebar";
import "./AppLayout.css";

function LayoutContent() {
  const isConnecting = useConnectionStore((s) => s.isConnecting);
  const activeNas = useConnectionStore((s) => s.activeNas);
  const connections = useConnectionStore((s) => s.connections);
  const choice = chooseContent({ isConnecting, activeNas, connections });

  switch (choice.kind) {
    case "connecting":
      return <ConnectingOverlay nasName={choice.nasName} />;
    case "screen":
      return <Outlet />;
    case "empty":
      return <EmptyState />;
  }
}

export function AppLayout() {
  const hasPlayer = useAudioStore((s) => s.currentTrack !== null);

  return (
    <div className={`app-layout${hasPlayer ? " app-layout--has-player" : ""}`}>
      <div className="app-layout__backdrop" aria-hidden="true">
        <div className="app-layout__grid" />
        <div className="app-layout__glow" />
      </div>
      <NasBusyBanner />
      <div className="app-layout__body">
        <ServerRack />
        <NavSidebar />
        <main className="app-layout__content">
          <LayoutContent />
        </main>
      </div>
      <MiniPlayer />
      <AppFooter />
      {/* Drawn on top by style, but last in the document: Tab starts in the window's content,
          and the window controls come after it. */}
      <TitleBar />
      <NoticeToasts />
    </div>
  );
}
