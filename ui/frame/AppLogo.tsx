import logoUrl from "../assets/orvane-logo.png";
import "./AppLogo.css";

export interface AppLogoProps {
  size?: number;
  className?: string;
}

export function AppLogo({ size = 48, className = "" }: AppLogoProps) {
  return (
    <img
      src={logoUrl}
      width={size}
      height={size}
      className={`orvane-logo ${className}`.trim()}
      alt="Orvane"
      draggable={false}
      // Decoded off the paint path, the picture stayed blank in the web view until something
      // else repainted it.
      decoding="sync"
    />
  );
}
