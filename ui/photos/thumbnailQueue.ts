// Thumbnail fetches, at most `concurrency` at once, first come first served. A job that has not
// started yet can be withdrawn (its tile scrolled out of view), so thumbnails no one will see
// are never fetched; a job that has started runs to its end.

export class JobWithdrawn extends Error {
  constructor() {
    super("The thumbnail is no longer wanted");
    this.name = "JobWithdrawn";
  }
}

export interface QueuedJob<T> {
  promise: Promise<T>;
  /** Takes the job out of the queue unless it has started; true when it was taken out. */
  withdraw: () => boolean;
}

interface Waiting {
  start: () => void;
  withdrawn: () => void;
}

export class ThumbnailQueue {
  private readonly concurrency: number;
  private readonly waiting: Waiting[] = [];
  private runningCount = 0;

  constructor(concurrency = 8) {
    this.concurrency = concurrency;
  }

  get running(): number {
    return this.runningCount;
  }

  get queued(): number {
    return this.waiting.length;
  }

  add<T>(job: () => Promise<T>): QueuedJob<T> {
    let entry: Waiting | undefined;
    const promise = new Promise<T>((resolve, reject) => {
      entry = {
        start: () => {
          this.runningCount += 1;
          let running: Promise<T>;
          try {
            running = job();
          } catch (error) {
            running = Promise.reject(error);
          }
          running.then(resolve, reject).finally(() => {
            this.runningCount -= 1;
            this.pump();
          });
        },
        withdrawn: () => reject(new JobWithdrawn()),
      };
    });
    const waiting = entry as Waiting;
    this.waiting.push(waiting);
    this.pump();
    return {
      promise,
      withdraw: () => {
        const index = this.waiting.indexOf(waiting);
        if (index < 0) return false;
        this.waiting.splice(index, 1);
        waiting.withdrawn();
        return true;
      },
    };
  }

  private pump(): void {
    while (this.runningCount < this.concurrency && this.waiting.length > 0) {
      this.waiting.shift()?.start();
    }
  }
}
