// Real media for the players, made with ffmpeg when a test starts: a decoder must accept them,
// so the fake NAS serves these files' own bytes (a "local_file" entry of its file tree).
import { execFile } from 'node:child_process';
import path from 'node:path';
import { promisify } from 'node:util';

const run = promisify(execFile);

export interface TestMedia {
  /** H.264/AAC in MP4, its index at the front, 8 s. */
  mp4: string;
  /** H.264/AAC in an MPEG transport stream, 8 s. */
  ts: string;
  /** An MP3 tone, 40 s: long enough to pause away from both ends. */
  mp3: string;
}

// A moving test picture (so a frame shows whatever the time) and a tone; a key frame every
// second so that a seek lands near where it was asked.
const picture = ['-f', 'lavfi', '-i', 'testsrc=size=320x240:rate=25'];
const video = ['-c:v', 'libx264', '-preset', 'ultrafast', '-pix_fmt', 'yuv420p', '-profile:v', 'baseline', '-g', '25'];
const audio = ['-c:a', 'aac', '-b:a', '64k'];

async function ffmpeg(args: string[]): Promise<void> {
  await run('ffmpeg', ['-hide_banner', '-loglevel', 'error', '-y', ...args], { timeout: 60_000 });
}

export async function makeTestMedia(folder: string): Promise<TestMedia> {
  const media = {
    mp4: path.join(folder, 'pattern.mp4'),
    ts: path.join(folder, 'broadcast.ts'),
    mp3: path.join(folder, 'tone.mp3'),
  };
  const tone = (hertz: number) => ['-f', 'lavfi', '-i', `sine=frequency=${hertz}:sample_rate=44100`];
  await Promise.all([
    ffmpeg([...picture, ...tone(440), '-t', '8', ...video, ...audio, '-movflags', '+faststart', media.mp4]),
    ffmpeg([...picture, ...tone(660), '-t', '8', ...video, ...audio, '-f', 'mpegts', media.ts]),
    ffmpeg([...tone(523), '-t', '40', '-c:a', 'libmp3lame', '-b:a', '64k', media.mp3]),
  ]);
  return media;
}
