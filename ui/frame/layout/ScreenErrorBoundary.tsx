import { Component, type ErrorInfo, type ReactNode } from "react";
import "./ScreenErrorBoundary.css";

interface Props {
  /** Named in the message, so the user knows which screen failed. */
  screen: string;
  children: ReactNode;
}

interface State {
  failure: string | null;
}

function describe(error: unknown): string {
  if (error instanceof Error) return error.message;
  return typeof error === "string" ? error : "unknown error";
}

/**
 * Keeps a fault inside one screen: the screen shows what went wrong, while the frame, the server
 * rack and every other screen go on. "Try again" draws the screen afresh.
 */
export class ScreenErrorBoundary extends Component<Props, State> {
  state: State = { failure: null };

  static getDerivedStateFromError(error: unknown): State {
    return { failure: describe(error) };
  }

  componentDidCatch(error: unknown, info: ErrorInfo) {
    console.error(`The ${this.props.screen} screen failed:`, error, info.componentStack);
  }

  render() {
    if (this.state.failure === null) return this.props.children;
    return (
      <div className="screen-error" role="alert">
        <h2 className="screen-error__title">{this.props.screen} could not be shown</h2>
        <p className="screen-error__text">{this.state.failure}</p>
        <button type="button" className="btn" onClick={() => this.setState({ failure: null })}>
          Try again
        </button>
      </div>
    );
  }
}
