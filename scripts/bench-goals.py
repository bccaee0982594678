#!/usr/bin/env python3
"""Reads one benchmark's log and prints a row for every goal it names: the benchmark, its time, the line with
its figure and goal, and the verdict (met, NOT MET, or "see the log" when the log's form gives no figure).

The benchmarks print their goals in a few forms, all read here:
  - a line with its own verdict ("... goal ...: met", "NOT MET", "PASS", "FAIL");
  - a line whose goal names a bound ("(goal: at most 2)", "(goal <= 1.25)", "goal: under 3 %") with its figure
    after the goal ("...(goal: at most 2): 1.43") or before it ("ratio 0.95 (goal: at least 0.9)");
  - a heading that names a goal, followed by rows up to the next blank line: each row's own bound in
    parentheses ("meter scan, 512 frames   1.21   (at most 2)"), or the heading's bound for a row of one figure;
  - a heading whose last column is "goal", each row ending with its bound ("1.23  at most 1.5");
  - a table whose column headings name their goals ("/ period (goal <0.10)"): each row's figure under the
    column is set against that column's bound.

Usage: bench-goals.py <log> <name> <time>   (tab-separated rows on standard output)
"""
import re
import sys

NUMBER = r"-?[0-9]+(?:\.[0-9]+)?"
BOUND = re.compile(r"(at most|at least|<=|>=|<|>|under|above|below|within|no more than)\s*(" + NUMBER + r")",
                   re.IGNORECASE)
OWN_VERDICT_NOT = re.compile(r"(?i:not met)|FAIL")
OWN_VERDICT_MET = re.compile(r"(?:^|[ :(])(met|PASS|yes)(?:$|[ .;,)])")


def Verdict(inValue, inOperator, inBound):
    most = inOperator.lower() in ("at most", "<=", "<", "under", "below", "within", "no more than")
    strict = inOperator.lower() in ("<", ">", "under", "above", "below")
    if most:
        return "met" if (inValue < inBound if strict else inValue <= inBound) else "NOT MET"
    return "met" if (inValue > inBound if strict else inValue >= inBound) else "NOT MET"


def GoalBound(inText):
    """The bound the text's goal names (its first after the word "goal"), or None."""
    at = inText.lower().find("goal")
    if at < 0:
        return None
    match = BOUND.search(inText, at)
    return match if match else None


def FigureBeside(inLine, inGoalStart, inBoundMatch):
    """The figure of a line that names its goal: after the goal's clause, else the last one before it."""
    close = inLine.find(")", inBoundMatch.end())
    after = inLine[close + 1:] if close >= 0 else inLine[inBoundMatch.end():]
    match = re.match(r"\s*:?\s*(" + NUMBER + r")", after)
    if match:
        return float(match.group(1))
    before = inLine[:inGoalStart]
    before = re.sub(r"\(\s*$", "", before.rstrip())
    # Only a figure that ends the text before the goal, or is followed by a few words of its unit:
    # "ratio 0.95 (goal ...", "1.2 %, (goal ...", "0.950 of the bus (goal ...".
    match = re.search(r"(" + NUMBER + r")\s*%?[,;]?(\s+[A-Za-z.%/]+){0,3}\s*[,;]?\s*$", before)
    return float(match.group(1)) if match else None


def ColumnGoals(inHeading):
    """For a table heading whose columns name goals: [(end column, operator, bound)]."""
    columns = []
    for match in re.finditer(r"\(goal\s*:?\s*([^)]*)\)", inHeading, re.IGNORECASE):
        bound = BOUND.search(match.group(1))
        if bound:
            columns.append((match.end(), bound.group(1), float(bound.group(2))))
    return columns


def Rows(inLines, inStart):
    """The rows under a heading: up to the next blank line, the next heading that names a goal, or, for
    indented rows, the first line that is not indented."""
    rows = []
    for line in inLines[inStart + 1:]:
        if not line.strip() or "goal" in line.lower():
            break
        # Indented rows end at the first line that is not: a heading of another measure.
        if rows and rows[0][:1].isspace() and not line[:1].isspace():
            break
        rows.append(line)
    return rows


def Main(inLog, inName, inTime):
    with open(inLog, encoding="utf-8", errors="replace") as log:
        lines = [line.rstrip("\n") for line in log]
    out = []

    def Row(inText, inVerdict):
        text = re.sub(r"\s+", " ", inText.strip())
        out.append(f"{inName}\t{inTime}\t{text}\t{inVerdict}")

    for index, line in enumerate(lines):
        if "goal" not in line.lower():
            continue
        if OWN_VERDICT_NOT.search(line):
            Row(line, "NOT MET")
            continue
        if OWN_VERDICT_MET.search(line):
            Row(line, "met")
            continue
        bound = GoalBound(line)
        if bound:
            figure = FigureBeside(line, line.lower().find("goal"), bound)
            if figure is not None:
                Row(line, Verdict(figure, bound.group(1), float(bound.group(2))))
                continue
        columns = ColumnGoals(line)
        rows = Rows(lines, index)
        aligned = rows and any(abs(m.end() - end) <= 3 for m in re.finditer(NUMBER, rows[0]) for end, _, _ in columns)
        if columns and aligned and len(re.findall(r"\(goal", line, re.IGNORECASE)) == len(columns):
            # A table: the figure of each row nearest the column's right end.
            rows = Rows(lines, index)
            headings = re.findall(r"\S.*?\(goal[^)]*\)", line, re.IGNORECASE)
            for row in rows:
                figures = [(m.end(), float(m.group(0))) for m in re.finditer(NUMBER, row)]
                label = row.split()[0] if row.split() else ""
                for (end, operator, bound), heading in zip(columns, headings):
                    near = [f for f in figures if abs(f[0] - end) <= 3]
                    if near:
                        Row(f"{label}: {heading.strip()} {near[0][1]:g}", Verdict(near[0][1], operator, bound))
            if not rows:
                Row(line, "see the log")
            continue
        # A heading: its rows carry their own bounds, or take the heading's.
        rows = Rows(lines, index)
        judged = 0
        for row in rows:
            own = re.search(r"\(\s*(" + BOUND.pattern + r")[^)]*\)", row, re.IGNORECASE)
            figures = re.findall(NUMBER, row[:own.start()] if own else row)
            if own and figures:
                operator = BOUND.search(own.group(0))
                Row(f"{line.strip()} | {row.strip()}",
                    Verdict(float(figures[-1]), operator.group(1), float(operator.group(2))))
                judged += 1
            elif not own and BOUND.search(row) and re.findall(NUMBER, row[:BOUND.search(row).start()]):
                # A row that ends with its own bound, under a heading whose last column is "goal".
                operator = BOUND.search(row)
                before = re.findall(NUMBER, row[:operator.start()])
                Row(f"{line.strip()} | {row.strip()}",
                    Verdict(float(before[-1]), operator.group(1), float(operator.group(2))))
                judged += 1
            elif bound and len(figures) >= 1 and not own:
                Row(f"{line.strip()} | {row.strip()}",
                    Verdict(float(figures[-1]), bound.group(1), float(bound.group(2))))
                judged += 1
        if judged == 0:
            Row(line, "see the log")
    return out


if __name__ == "__main__":
    if len(sys.argv) != 4:
        sys.exit(__doc__)
    for row in Main(sys.argv[1], sys.argv[2], sys.argv[3]):
        print(row)
