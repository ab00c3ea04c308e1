// What the browser scripts (run.mjs, lighthouse.mjs, measure.mjs) share:
// serving the built site with the project's own static server
// (scripts/serve-site, which sends the compressed copies and can log every
// answer's body size), and the page's settled state.

import { spawn } from 'node:child_process';
import net from 'node:net';

export const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));

// A port nothing listens on, from the system.
export function freePort() {
  return new Promise((resolve, reject) => {
    const probe = net.createServer();
    probe.once('error', reject);
    probe.listen(0, '127.0.0.1', () => {
      const { port } = probe.address();
      probe.close(() => resolve(port));
    });
  });
}

// The site in dir served on port, once it answers; with logFile, every
// answer is logged there ("path status encoding bytes" a line).
const serveSite = new URL('../../scripts/serve-site', import.meta.url).pathname;
export async function serve(dir, port, { logFile } = {}) {
  const args = [serveSite, dir, '--port', String(port), '--bind', '127.0.0.1'];
  if (logFile) args.push('--log', logFile);
  const server = spawn('/usr/bin/python3', args, { stdio: 'ignore' });
  const up = () => new Promise((resolve) => {
    const socket = net.connect(port, '127.0.0.1', () => { socket.end(); resolve(true); });
    socket.on('error', () => resolve(false));
  });
  for (const end = Date.now() + 5000; !(await up());) {
    if (Date.now() > end || server.exitCode !== null) {
      server.kill();
      throw new Error(`the site server did not start on port ${port}`);
    }
    await sleep(50);
  }
  return server;
}

// The server stopped, and gone.
export async function stop(server) {
  if (server.exitCode !== null || server.signalCode !== null) return;
  const gone = new Promise((resolve) => server.once('exit', resolve));
  server.kill();
  await gone;
}

// Run in the page, again on each animation frame till it holds: the screen
// has settled, the last `quiet` frames the engine stepped drew nothing new
// (the page's mirror is brought up to date on such a frame), or the game
// sleeps till the next input or a timer, or no game runs. Clear
// window.mmQuietSince before the first call.
export function settledInPage(quiet) {
  const now = window.matchmaker.frames(), since = window.mmQuietSince;
  if (now.stepped === undefined || now.resting) return true;
  if (!since || now.drawn !== since.drawn) {
    window.mmQuietSince = now;
    return false;
  }
  return now.stepped - since.stepped >= quiet;
}
