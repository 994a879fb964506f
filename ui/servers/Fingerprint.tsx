import { Fragment } from "react";
import { fingerprintGroups } from "./fingerprint";
import "./Fingerprint.css";

/** A fingerprint in monospace groups; a line breaks only between them. */
export function Fingerprint({ value, className }: { value: string; className: string }) {
  return (
    <code className={`${className} fingerprint`} title={value}>
      {fingerprintGroups(value).map((group, index) => (
        <Fragment key={index}>
          {index > 0 && <wbr />}
          <span className="fingerprint__group">{group}</span>
        </Fragment>
      ))}
    </code>
  );
}
