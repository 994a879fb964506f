import { Server } from "lucide-react";
import { findModelPicture } from "../frame/modelPictures";

/** The model's picture, or a plain server icon for a model without one. */
export function DevicePicture({ model, size, fallback }: { model: string | null; size: number; fallback: string }) {
  const picture = findModelPicture(model);
  return picture ? (
    <img src={picture} alt={model || fallback} draggable={false} />
  ) : (
    <Server size={size} strokeWidth={1.4} />
  );
}
