// satellite.js on the same element sets and times as the C++ benchmark BM_Sgp4Propagate:
// every set of the given files at 97 times, every 15 minutes over the day after its
// epoch. Prints the propagations per second of several runs as JSON, by the wall clock
// and by the CPU time of the process (all of node's threads), and writes the positions
// ("set time x y z", or "set time error") for the agreement check.
//
//   node satellitejs_bench.mjs OUTPUT FILE...

import { readFileSync, writeFileSync } from 'node:fs';
import * as satellite from 'satellite.js';

const TIMES_PER_SET = 97;
const STEP_MINUTES = 15;
const RUNS = 15;

const [output, ...files] = process.argv.slice(2);

// The C++ benchmark's reading rule: a "1 " line followed by a "2 " line is a set, line 2
// cut to 69 columns.
const sets = [];
for (const file of files) {
  let line1 = null;
  for (let line of readFileSync(file, 'latin1').split('\n')) {
    line = line.replace(/\r$/, '');
    if (line.startsWith('1 ')) line1 = line;
    else if (line.startsWith('2 ') && line1 !== null) {
      sets.push(satellite.twoline2satrec(line1, line.slice(0, 69)));
      line1 = null;
    }
  }
}

function run() {
  let sink = 0;
  const cpuStart = process.cpuUsage();
  const start = process.hrtime.bigint();
  for (const satrec of sets) {
    for (let k = 0; k < TIMES_PER_SET; ++k) {
      const pv = satellite.sgp4(satrec, k * STEP_MINUTES);
      if (pv && pv.position) sink += pv.position.x;
    }
  }
  const seconds = Number(process.hrtime.bigint() - start) / 1e9;
  const cpu = process.cpuUsage(cpuStart);
  const cpuSeconds = (cpu.user + cpu.system) / 1e6;
  return { seconds, cpuSeconds, sink };
}

for (let i = 0; i < 5; ++i) run();  // let the JIT compile and settle first
const rates = [];
const cpuRates = [];
for (let i = 0; i < RUNS; ++i) {
  const { seconds, cpuSeconds } = run();
  rates.push((sets.length * TIMES_PER_SET) / seconds);
  cpuRates.push((sets.length * TIMES_PER_SET) / cpuSeconds);
}
rates.sort((a, b) => a - b);
cpuRates.sort((a, b) => a - b);

const lines = [];
sets.forEach((satrec, i) => {
  for (let k = 0; k < TIMES_PER_SET; ++k) {
    const pv = satellite.sgp4(satrec, k * STEP_MINUTES);
    if (pv && pv.position && Number.isFinite(pv.position.x)) {
      const p = pv.position;
      lines.push(`${i} ${k} ${p.x.toFixed(9)} ${p.y.toFixed(9)} ${p.z.toFixed(9)}`);
    } else {
      lines.push(`${i} ${k} error`);
    }
  }
});
writeFileSync(output, lines.join('\n') + '\n');

console.log(JSON.stringify({
  sets: sets.length,
  propagationsPerRun: sets.length * TIMES_PER_SET,
  medianPropagationsPerSecond: rates[Math.floor(rates.length / 2)],
  runs: rates,
  cpuRuns: cpuRates,
}));
