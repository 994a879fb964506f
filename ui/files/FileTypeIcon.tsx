import { FileArchive, FileAudio, FileCode, FileImage, FileText, FileVideo, FolderOpen } from "lucide-react";
import { fileKind, type FileKind } from "./fileFormat";

const icons: Record<FileKind, typeof FileText> = {
  image: FileImage,
  video: FileVideo,
  audio: FileAudio,
  archive: FileArchive,
  code: FileCode,
  other: FileText,
};

export function FileTypeIcon({ name, isdir }: { name: string; isdir: boolean }) {
  if (isdir) return <FolderOpen size={18} className="filestation__icon filestation__icon--folder" aria-hidden="true" />;
  const kind = fileKind(name);
  const Icon = icons[kind];
  return <Icon size={18} className={`filestation__icon filestation__icon--${kind}`} aria-hidden="true" />;
}
