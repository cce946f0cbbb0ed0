// SPDX-FileCopyrightText: 2026 The snake_game developers
//
// SPDX-License-Identifier: MIT

// The browsers the tests drive, through puppeteer-core: Debian's Chromium,
// headless, or Firefox with a window on an Xvfb server of its own. Once a
// browser is closed its process has ended, and what was started for it
// (its Xvfb, a profile it was not given) is gone.
import {execFileSync, spawn} from 'node:child_process';
import {mkdtempSync, rmSync} from 'node:fs';
import {tmpdir} from 'node:os';
import {join} from 'node:path';
import puppeteer from 'puppeteer-core';

import {sourceDir} from './paths.mjs';
import {exited, startLimit} from './processes.mjs';

// The browser the tests drive: SNAKE_BROWSER, chromium (headless) or
// firefox (headful, on an Xvfb server of its own).
export const browserName = process.env.SNAKE_BROWSER ?? 'chromium';

// How long a call into a page may take to answer, on a loaded machine.
const callLimit = 60000;

// The first of `names` on PATH, unless `setting` names one.
function browserPath(setting, names) {
  if (process.env[setting]) return process.env[setting];
  for (const name of names) {
    try {
      return execFileSync('sh', ['-c', `command -v ${name}`], {encoding: 'utf8'}).trim();
    } catch {
      // not this one
    }
  }
  throw new Error(`no ${names[0]} found: install Debian's ${names[0]}, or set ${setting}`);
}

// Runs each of `steps`, the last first, every one even past a failure;
// then throws the first failure, if any.
function runAll(steps) {
  let failure = null;
  for (const step of [...steps].reverse()) {
    try {
      step();
    } catch (error) {
      failure ??= error;
    }
  }
  if (failure) throw failure;
}

// An Xvfb server on a display it picks itself, started by
// tests/x/start_xvfb.sh, which ends it when its standard input closes:
// {display, stop}.
function startXvfb() {
  const script = join(sourceDir, 'tests', 'x', 'start_xvfb.sh');
  const xvfb = spawn('sh', [script, '1600x1200x24'], {stdio: ['pipe', 'pipe', 'pipe']});
  return new Promise((resolve, reject) => {
    let name = '';
    let errors = '';
    const timer = setTimeout(() => {
      xvfb.kill();
      reject(new Error(`Xvfb did not name its display within ${startLimit / 1000} s: ${errors}`));
    }, startLimit);
    xvfb.stderr.on('data', (chunk) => { errors += chunk; });
    xvfb.stdout.on('data', (chunk) => {
      name += chunk;
      if (name.includes('\n')) {
        clearTimeout(timer);
        resolve({display: name.trim(), stop: () => xvfb.stdin.end()});
      }
    });
    xvfb.on('error', (error) => {
      clearTimeout(timer);
      reject(new Error('the Xvfb script did not start: ' + error));
    });
    xvfb.on('exit', (code) => {
      clearTimeout(timer);
      reject(new Error(`Xvfb ended with ${code}: ${errors}`));
    });
  });
}

// The browser `engine` (SNAKE_BROWSER's by default), on a profile of its
// own: headless Chromium with software WebGL, or Firefox with a window on
// an Xvfb server of its own (headless, it has no WebGL here), driven over
// WebDriver BiDi. With `profile`, on that profile (a folder the caller
// made, and removes): a browser started again on it finds what the page
// kept there.
export async function launch({engine = browserName, profile: given} = {}) {
  const profile = given ?? mkdtempSync(join(tmpdir(), `snake-${engine}-`));
  // A browser's last child processes may still be ending as it has.
  const cleanUp = given ? [] : [() => rmSync(profile, {recursive: true, force: true, maxRetries: 5, retryDelay: 200})];
  let browser;
  try {
    if (engine === 'firefox') {
      const xvfb = await startXvfb();
      cleanUp.push(xvfb.stop);
      browser = await puppeteer.launch({
        browser: 'firefox', executablePath: browserPath('FIREFOX', ['firefox-esr', 'firefox']), headless: false,
        userDataDir: profile, defaultViewport: {width: 1400, height: 900}, timeout: startLimit,
        protocolTimeout: callLimit, env: {...process.env, DISPLAY: xvfb.display, LIBGL_ALWAYS_SOFTWARE: '1'},
      });
    } else {
      const args = [
        '--use-angle=swiftshader', '--enable-unsafe-swiftshader', '--disable-background-networking',
        '--disable-component-update', '--disable-sync', '--no-first-run', '--disable-quic',
        '--force-color-profile=srgb',
      ];
      // Chromium refuses to start as root with its sandbox on.
      if (process.getuid?.() === 0) args.push('--no-sandbox');
      browser = await puppeteer.launch({
        executablePath: browserPath('CHROMIUM', ['chromium', 'chromium-browser', 'google-chrome']), headless: true,
        args, userDataDir: profile, defaultViewport: {width: 1400, height: 900}, timeout: startLimit,
        protocolTimeout: callLimit,
      });
    }
  } catch (error) {
    runAll(cleanUp);
    throw new Error(`${engine} did not start: ${error.message}`, {cause: error});
  }
  const close = browser.close.bind(browser);
  const browserProcess = browser.process();
  browser.close = async () => {
    await close();
    // puppeteer waits 5 s for Firefox to shut down, then resolves while it
    // kills it: a Firefox slower than that (a busy machine) still writes to
    // its profile.
    if (browserProcess) await exited(browserProcess);
    runAll(cleanUp);
  };
  return browser;
}
