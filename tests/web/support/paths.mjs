// SPDX-FileCopyrightText: 2026 The snake_game developers
//
// SPDX-License-Identifier: MIT

// Where the browser tests find what they use: the source tree, and what the
// build made, as the build's test rules name it (each with the web preset's
// place for a test run by hand).
import {dirname, join} from 'node:path';
import {fileURLToPath} from 'node:url';

export const sourceDir = join(dirname(fileURLToPath(import.meta.url)), '..', '..', '..');
const built = join(sourceDir, 'build', 'web');

// The built pages.
export const siteDir = process.env.SNAKE_WEB_SITE ?? join(built, 'site');
// The test programs' pages.
export const testSiteDir = process.env.SNAKE_WEB_TEST_SITE ?? join(built, 'tests', 'site');
// The trace checker for Node (trace_replay_tool.cpp).
export const traceReplayTool = process.env.TRACE_REPLAY ?? join(built, 'tests', 'web', 'trace_replay.js');
// snake_replay --check for Node, of a file or a link (replay_check_tool.cpp).
export const replayCheckTool = process.env.REPLAY_CHECK ?? join(built, 'tests', 'web', 'replay_check.js');
// snake_replay --link for Node (replay_link_tool.cpp).
export const replayLinkTool = process.env.REPLAY_LINK ?? join(built, 'tests', 'web', 'replay_link.js');
// The time at which the browser build's C library draws a given first food
// (food_time_tool.cpp).
export const foodTimeTool = process.env.FOOD_TIME ?? join(built, 'tests', 'web', 'food_time.js');
