// SPDX-FileCopyrightText: 2026 The snake_game developers
//
// SPDX-License-Identifier: MIT

// A copy of the built site that a test or a benchmark changes and deploys
// again, as a new build would be: the changed files written, and the site
// finished again by the build's own step (packaging/site/finish_site.mjs),
// which gives it a new build's name, list of digests and service worker.
import {spawnSync} from 'node:child_process';
import {cpSync, mkdtempSync, readFileSync, rmSync, writeFileSync} from 'node:fs';
import {tmpdir} from 'node:os';
import {join} from 'node:path';
import {siteDir, sourceDir} from './paths.mjs';
import {encodings} from '../../../packaging/site/site_files.mjs';

// A copy of the built site in a new folder: {dir, remove}.
export function copySite() {
  const dir = mkdtempSync(join(tmpdir(), 'snake-site-'));
  cpSync(siteDir, dir, {recursive: true});
  return {dir, remove: () => rmSync(dir, {recursive: true, force: true})};
}

// Finishes the site in `dir` again, as the build does.
export function finish(dir) {
  const {later} = JSON.parse(readFileSync(join(dir, 'site.json'), 'utf8'));
  const result = spawnSync(process.execPath, [join(sourceDir, 'packaging', 'site', 'finish_site.mjs'), dir,
                                              join(sourceDir, 'page', 'sw.js'), ...later], {encoding: 'utf8'});
  if (result.status !== 0) throw new Error(`finish_site failed (${result.status}): ${result.stderr}`);
}

// Rewrites each file named in `edits` ({name: (text) => new text}), drops
// its compressed copies, and finishes the site again: a deploy of a new
// build. Returns the new build's name.
export function deploy(dir, edits) {
  for (const [name, edit] of Object.entries(edits)) {
    const text = readFileSync(join(dir, name), 'utf8');
    const edited = edit(text);
    if (edited === text) throw new Error(`the edit of ${name} changes nothing`);  // what it looks for has moved
    writeFileSync(join(dir, name), edited);
    for (const {suffix} of Object.values(encodings)) rmSync(join(dir, name + suffix), {force: true});
  }
  finish(dir);
  return JSON.parse(readFileSync(join(dir, 'site.json'), 'utf8')).build;
}
