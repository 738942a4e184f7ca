// SPDX-License-Identifier: GPL-2.0-or-later
// The checker's report (quv --check) read into findings, and findings made
// into the editor's underlines: the quoted word of a message where the line
// holds it, else the whole line.
const LINE_FINDING = /^(.+?):(\d+): (warning|error): (.*)$/;
const FILE_FINDING = /^(.+?): (warning|error): (.*)$/;

export function checkFindings(report, main) {
  const findings = [];
  for (const line of report.split('\n')) {
    let m = LINE_FINDING.exec(line);
    if (m) {
      findings.push({ file: m[1], line: Number(m[2]), severity: m[3], message: m[4] });
      continue;
    }
    m = FILE_FINDING.exec(line);
    if (m && !m[1].includes(' ')) findings.push({ file: m[1], line: 0, severity: m[2], message: m[3] });
  }
  for (const f of findings) if (f.file === '') f.file = main;
  return findings;
}

export function diagnosticsFor(findings, file, doc) {
  const diagnostics = [];
  for (const f of findings) {
    if (f.file !== file) continue;
    const line = doc.line(Math.min(Math.max(f.line || 1, 1), doc.lines));
    let from = line.from;
    let to = line.to;
    const quoted = /"([^"]+)"/.exec(f.message);
    if (quoted) {
      const at = line.text.toLowerCase().indexOf(quoted[1].toLowerCase());
      if (at >= 0) {
        from = line.from + at;
        to = from + quoted[1].length;
      }
    }
    if (from === to && to < doc.length) to += 1;
    diagnostics.push({ from, to, severity: f.severity === 'error' ? 'error' : 'warning', message: f.message });
  }
  return diagnostics;
}
