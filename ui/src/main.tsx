import { StrictMode } from "react";
import { createRoot } from "react-dom/client";
import { BrowserRouter } from "react-router";
import { App } from "../frame/App";
import { blockNativeContextMenu } from "../frame/contextMenu";
import { ThemeProvider } from "../frame/theme/ThemeProvider";
import { startAmbientClock } from "../frame/motion/ambientClock";
import { markPageHidden } from "../frame/visibility/pageVisibility";
import "../frame/theme/tokens.css";
import "../frame/styles/base.css";
import "../frame/styles/controls.css";

blockNativeContextMenu();
markPageHidden();
startAmbientClock();

createRoot(document.getElementById("root")!).render(
  <StrictMode>
    <ThemeProvider>
      <BrowserRouter>
        <App />
      </BrowserRouter>
    </ThemeProvider>
  </StrictMode>,
);
