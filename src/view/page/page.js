// The page of keldor-tbl view: the table as a grid of inputs, the messages
// read through it, and a code's uses. Every entry, name and byte is data:
// it reaches the page as textContent and input values, never as markup.
"use strict";

(function () {
    const data = JSON.parse(document.getElementById("data").textContent);
    const HeroName = 0x04;
    const NewLine = 0x01;
    const WindowClose = 0x00;
    const FirstChunk = 3000; // codes shown before the page first paints
    const Chunk = 10000;     // codes a task shows after that
    const MostShownUses = 5000; // codes of the messages that a code's uses show at first
    const MarkChar = ["", "+", "?"];
    const MarkClass = ["", "inferred", "unsure"];
    const InferredLine = "# from the run, not seen in a hit: ";
    const UnsureLine = "# unsure, check these first: ";

    const hex = (n, digits) => n.toString(16).toUpperCase().padStart(digits, "0");

    // The state: each code's entry as a text table writes it, and its mark.
    const entries = data.entries.slice();
    const marks = Array.from(data.marks, (m) => Number(m));
    const controls = new Map(data.controls);
    const heroes = new Map(data.heroes);
    const storageKey = "keldor-view " + data.key;

    const el = (tag, className, text) => {
        const e = document.createElement(tag);
        if (className) e.className = className;
        if (text !== undefined) e.textContent = text;
        return e;
    };

    // What an entry shows: its characters, with the text table's escapes read.
    function shown(text) {
        let out = "";
        for (let i = 0; i < text.length; ++i) {
            const ch = text[i];
            const next = text[i + 1];
            if (ch !== "\\" || next === undefined) {
                out += ch;
            } else if (next === "n") {
                out += "\n";
                ++i;
            } else if (next === "t") {
                out += "\t";
                ++i;
            } else if (next === "r") {
                out += "\u240D";
                ++i;
            } else if (next === "\\") {
                out += "\\";
                ++i;
            } else {
                out += ch; // \xHH, a raw byte, stays as it is written
            }
        }
        return out;
    }

    // The entry's size in Shift-JIS, near enough to warn of more than two bytes.
    function sjisSize(text) {
        let size = 0;
        for (let i = 0; i < text.length; ) {
            if (/^\\(x[0-9A-Fa-f]{2}|[nrt\\])/.test(text.slice(i, i + 4))) {
                size += 1;
                i += text[i + 1] === "x" ? 4 : 2;
                continue;
            }
            const cp = text.codePointAt(i);
            size += cp < 0x80 || (cp >= 0xff61 && cp <= 0xff9f) ? 1 : 2;
            i += cp > 0xffff ? 2 : 1;
        }
        return size;
    }

    // The messages: each range's codes, cut after each WindowClose; runs of
    // filler are one element each.
    const codes = [];   // {c, index, offset, filler}
    const messages = []; // {start, end, range}
    const uses = Array.from({ length: 256 }, () => []); // message numbers, once each
    const counts = new Array(256).fill(0);
    const firstUse = new Array(256).fill(-1);

    function readRanges() {
        data.ranges.forEach((range, r) => {
            const bytes = range.codes;
            const filler = new Set();
            for (const [start, length] of range.filler)
                for (let k = start; k < start + length; ++k) filler.add(k);
            let offset = range.first;
            let start = codes.length;
            let n = 0;
            for (let i = 0; i + 1 < bytes.length; i += 2, ++n) {
                const c = parseInt(bytes.substr(i, 2), 16);
                let index = 0;
                if (c === HeroName && i + 3 < bytes.length) {
                    index = parseInt(bytes.substr(i + 2, 2), 16);
                    i += 2;
                }
                codes.push({ c: c, index: index, offset: offset, filler: filler.has(n) });
                offset += c === HeroName ? 2 : 1;
                if (c === WindowClose) {
                    messages.push({ start: start, end: codes.length, range: r });
                    start = codes.length;
                }
            }
            if (start < codes.length) messages.push({ start: start, end: codes.length, range: r });
        });
        messages.forEach((m, number) => {
            for (let i = m.start; i < m.end; ++i) {
                const code = codes[i];
                if (code.filler) continue;
                if (counts[code.c]++ === 0) firstUse[code.c] = code.offset;
                const list = uses[code.c];
                if (list[list.length - 1] !== number) list.push(number);
            }
        });
    }

    // Sets what a span shows, changing its text node in place where it has one.
    function setSpan(span, className, text) {
        if (span.className !== className) span.className = className;
        const node = span.firstChild;
        if (node && node.nodeType === Node.TEXT_NODE && !node.nextSibling) node.data = text;
        else span.textContent = text;
    }

    // A code of a message, as an element that shows it and says which it is.
    function fillCode(span, code) {
        const c = code.c;
        const control = controls.get(c);
        if (c === HeroName) {
            span.className = "hero";
            span.textContent = heroes.get(code.index) || "";
            span.dataset.index = hex(code.index, 2);
        } else if (control !== undefined) {
            span.className = "ctl";
            span.textContent = control ? "\u27E8" + control + "\u27E9" : "[" + hex(c, 2) + "]";
        } else if (entries[c] === "") {
            setSpan(span, "none", "[" + hex(c, 2) + "]");
        } else {
            setSpan(span, MarkClass[marks[c]], shown(entries[c]));
        }
    }

    // The message's element; spans of hit get the class "hit", and every
    // code span is listed under its code where spans is given.
    function messageElement(m, hit, spans) {
        const div = el("div", "msg");
        div.dataset.offset = hex(codes[m.start].offset, 8);
        div.dataset.range = String(m.range + 1);
        div.appendChild(el("span", "offset", hex(codes[m.start].offset, 8)));
        for (let i = m.start; i < m.end; ++i) {
            const code = codes[i];
            const span = document.createElement("span");
            span.dataset.code = hex(code.c, 2);
            if (code.filler) {
                let end = i + 1;
                while (end < m.end && codes[end].filler && codes[end].c === code.c) ++end;
                span.className = "fold";
                span.dataset.count = String(end - i);
                span.textContent = "\u27E8" + hex(code.c, 2) + " \u00D7" + (end - i) + "\u27E9";
                div.appendChild(span);
                i = end - 1;
                continue;
            }
            fillCode(span, code);
            if (code.c === hit) span.classList.add("hit");
            if (spans) spans[code.c].push({ span: span, code: code });
            div.appendChild(span);
            if (code.c === NewLine) div.appendChild(document.createTextNode("\n"));
        }
        return div;
    }

    const spansByCode = Array.from({ length: 256 }, () => []);
    const cells = [];
    let selected = -1;

    function cellMark(c) {
        if (controls.has(c)) return "^";
        if (entries[c] === "") return ".";
        return MarkChar[marks[c]];
    }

    function fillCell(c) {
        const cell = cells[c];
        cell.mark.textContent = cellMark(c);
        cell.td.classList.toggle("empty", entries[c] === "" && !controls.has(c));
        cell.td.classList.toggle("inferred", marks[c] === 1);
        cell.td.classList.toggle("unsure", marks[c] === 2);
        cell.td.classList.toggle("edited", entries[c] !== data.entries[c]);
        const long = sjisSize(entries[c]) > 2;
        cell.input.classList.toggle("too-long", long);
        cell.input.title = long ? "more than two bytes in Shift-JIS: build refuses it" : "";
    }

    // A glyph as ink on a canvas, two pixels a dot.
    function glyphCanvas(glyph) {
        const canvas = document.createElement("canvas");
        canvas.width = glyph.w * 2;
        canvas.height = glyph.h * 2;
        const g = canvas.getContext("2d");
        g.fillStyle = "#000";
        for (let y = 0; y < glyph.h; ++y)
            for (let x = 0; x < glyph.w; ++x)
                if (glyph.ink[y * glyph.w + x] === "1") g.fillRect(x * 2, y * 2, 2, 2);
        return canvas;
    }

    function buildGrid() {
        const grid = document.getElementById("grid");
        const head = grid.insertRow();
        head.appendChild(el("th"));
        for (let column = 0; column < 16; ++column) head.appendChild(el("th", "", hex(column, 1)));
        for (let row = 0; row < 16; ++row) {
            const tr = grid.insertRow();
            tr.appendChild(el("th", "", hex(row, 1) + "x"));
            for (let column = 0; column < 16; ++column) {
                const c = row * 16 + column;
                const td = el("td", controls.has(c) ? "control" : "");
                td.dataset.code = hex(c, 2);
                const top = el("div", "cell-head");
                const mark = el("span", "cell-mark");
                top.appendChild(mark);
                top.appendChild(el("span", "cell-count", String(counts[c])));
                td.appendChild(top);
                const input = document.createElement("input");
                input.type = "text";
                input.value = entries[c];
                input.spellcheck = false;
                input.setAttribute("aria-label", "entry " + hex(c, 2));
                input.disabled = controls.has(c);
                if (controls.has(c)) td.title = controls.get(c) || "control code";
                td.appendChild(input);
                const glyph = data.glyphs ? data.glyphs[c] : null;
                if (glyph) td.appendChild(glyphCanvas(glyph));
                cells[c] = { td: td, mark: mark, input: input };
                fillCell(c);
                td.addEventListener("click", () => select(c));
                input.addEventListener("focus", () => select(c));
                input.addEventListener("input", () => edit(c, input.value));
                input.addEventListener("change", closeUndo);
                tr.appendChild(td);
            }
        }
    }

    // The messages, the first ones at once and the rest a chunk a task, so
    // that the page shows before a whole image's text is laid out.
    function showMessages(from) {
        const box = document.getElementById("messages");
        const part = document.createDocumentFragment();
        let shownCodes = 0;
        let end = from;
        for (; end < messages.length && shownCodes < (from === 0 ? FirstChunk : Chunk); ++end) {
            part.appendChild(messageElement(messages[end], -1, spansByCode));
            shownCodes += messages[end].end - messages[end].start;
        }
        box.appendChild(part);
        if (end < messages.length) {
            // After the next frame is drawn: what is shown shows at once.
            requestAnimationFrame(() => setTimeout(() => showMessages(end), 0));
        } else {
            document.body.dataset.ready = "all";
            document.body.dataset.allMs = String(Math.round(performance.now()));
        }
    }

    // The spans of the uses shown, by code, to change in place on an edit.
    let usesSpans = Array.from({ length: 256 }, () => []);

    function usesTitle() {
        const title = document.getElementById("uses-title");
        const c = selected;
        const count = counts[c];
        let what = hex(c, 2) + ": ";
        if (controls.has(c)) what += "control code " + (controls.get(c) || "without a name") + ", ";
        else what += entries[c] === "" ? "no entry, " : "entry \u201C" + shown(entries[c]) + "\u201D, ";
        what += count === 1 ? "1 use" : count + " uses";
        if (count > 0) what += ", first at " + hex(firstUse[c], 8);
        what += count > 0 ? ", in " + uses[c].length + (uses[c].length === 1 ? " message" : " messages") : "";
        title.textContent = what;
        title.dataset.code = hex(c, 2);
        title.dataset.count = String(count);
        document.getElementById("uses-actions").hidden = marks[c] === 0;
    }

    // The messages that hold the code selected, from the n-th of them on: a
    // few thousand codes' worth, then a button for the rest.
    function showUses(from) {
        const box = document.getElementById("uses");
        const c = selected;
        if (from === 0) {
            box.textContent = "";
            usesSpans = Array.from({ length: 256 }, () => []);
            usesTitle();
        } else {
            box.lastChild.remove();
        }
        const part = document.createDocumentFragment();
        let shownCodes = 0;
        let n = from;
        for (; n < uses[c].length && (shownCodes < MostShownUses || from > 0); ++n) {
            const m = messages[uses[c][n]];
            part.appendChild(messageElement(m, c, usesSpans));
            shownCodes += m.end - m.start;
        }
        if (n < uses[c].length) {
            const more = el("button", "more", "Show the other " + (uses[c].length - n) + " messages");
            more.type = "button";
            more.addEventListener("click", () => showUses(n));
            part.appendChild(more);
        }
        box.appendChild(part);
    }

    function select(c) {
        if (c === selected) return; // its uses stay as they are shown
        if (selected >= 0) cells[selected].td.classList.remove("selected");
        selected = c;
        cells[c].td.classList.add("selected");
        showUses(0);
    }

    // Edits, undone last first; typing in one input is one edit until it
    // loses the focus.
    const undo = [];

    function closeUndo() {
        if (undo.length > 0) undo[undo.length - 1].open = false;
    }

    function apply(c, text, mark) {
        entries[c] = text;
        marks[c] = mark;
        if (cells[c].input.value !== text) cells[c].input.value = text;
        fillCell(c);
        if (!controls.has(c)) {
            // A character code: every span of it shows the same.
            const className = text === "" ? "none" : MarkClass[mark];
            const shownText = text === "" ? "[" + hex(c, 2) + "]" : shown(text);
            for (const s of spansByCode[c]) setSpan(s.span, className, shownText);
            const hitClass = c === selected ? (className + " hit").trim() : className;
            for (const s of usesSpans[c]) setSpan(s.span, hitClass, shownText);
        }
        if (selected >= 0) usesTitle();
        store();
        document.getElementById("undo").disabled = undo.length === 0;
    }

    function change(c, text, mark) {
        const top = undo[undo.length - 1];
        if (top && top.open && top.code === c) {
            top.after = [text, mark];
        } else {
            closeUndo();
            undo.push({ code: c, before: [entries[c], marks[c]], after: [text, mark], open: true });
        }
        apply(c, text, mark);
        status("edited " + hex(c, 2));
    }

    // An entry edited is no longer a guess.
    function edit(c, text) {
        change(c, text, 0);
    }

    function undoLast() {
        const last = undo.pop();
        if (!last) return;
        apply(last.code, last.before[0], last.before[1]);
        status("undid the edit of " + hex(last.code, 2));
    }

    function status(text) {
        document.getElementById("status").textContent = text;
    }

    // The edits of this image kept in the browser, for a reload of the page.
    function store() {
        const edits = [];
        for (let c = 0; c < 256; ++c)
            if (entries[c] !== data.entries[c] || marks[c] !== Number(data.marks[c]))
                edits.push([c, data.entries[c], entries[c], marks[c]]);
        try {
            if (edits.length === 0) localStorage.removeItem(storageKey);
            else localStorage.setItem(storageKey, JSON.stringify({ edits: edits }));
        } catch (e) {
            status("the edits cannot be kept in this browser: " + e.name);
        }
    }

    // Kept edits, each where the page's table still has what it was edited from.
    function restore() {
        let kept = null;
        try {
            kept = JSON.parse(localStorage.getItem(storageKey) || "null");
        } catch (e) {
            kept = null;
        }
        if (!kept || !Array.isArray(kept.edits)) return 0;
        let restored = 0;
        for (const edit of kept.edits) {
            const [c, from, text, mark] = edit;
            if (!(c >= 0 && c < 256) || typeof text !== "string" || from !== data.entries[c]) continue;
            entries[c] = text;
            marks[c] = mark === 1 || mark === 2 ? mark : 0;
            ++restored;
        }
        return restored;
    }

    function codeList(list) {
        const items = [];
        for (let i = 0; i < list.length; ) {
            let j = i;
            while (j + 1 < list.length && list[j + 1] === list[j] + 1) ++j;
            items.push(hex(list[i], 2) + (j > i ? "-" + hex(list[j], 2) : ""));
            i = j + 1;
        }
        return items.join(", ");
    }

    // The table as guess and build read it: the sure entries, then those
    // inferred and those unsure, each group under the comment that lists it.
    function tableText() {
        // A line end in the image's name would end the comment.
        const name = data.image.replace(/[\u0000-\u001F\u007F\u0085\u2028\u2029]/g, "?");
        let out = "# keldor-tbl view " + name + ": the table as edited\n";
        for (const mark of [0, 1, 2]) {
            const group = [];
            for (let c = 0; c < 256; ++c) if (entries[c] !== "" && marks[c] === mark) group.push(c);
            if (group.length === 0) continue;
            if (mark > 0) out += (mark === 1 ? InferredLine : UnsureLine) + codeList(group) + "\n";
            for (const c of group) out += hex(c, 2) + "=" + entries[c] + "\n";
        }
        return out;
    }

    function tableName() {
        const base = data.image.split(/[\\/]/).pop() || "image";
        const dot = base.lastIndexOf(".");
        return (dot > 0 ? base.slice(0, dot) : base) + "-table.txt";
    }

    function save() {
        const blob = new Blob([tableText()], { type: "text/plain;charset=utf-8" });
        const a = document.createElement("a");
        a.href = URL.createObjectURL(blob);
        a.download = tableName();
        document.body.appendChild(a);
        a.click();
        a.remove();
        setTimeout(() => URL.revokeObjectURL(a.href), 10000);
        status("saved " + a.download);
    }

    function clickedCode(event) {
        const span = event.target.closest("span[data-code]");
        if (span && !span.classList.contains("fold")) select(parseInt(span.dataset.code, 16));
    }

    readRanges();
    const restored = restore();
    document.getElementById("title").textContent = "keldor-tbl view " + data.image;
    document.getElementById("summary").textContent =
        data.what + "; " + messages.length + " messages, " + codes.length + " codes" +
        (restored > 0 ? "; " + restored + " edits kept from before" : "");
    buildGrid();
    document.getElementById("undo").addEventListener("click", undoLast);
    document.getElementById("save").addEventListener("click", save);
    document.getElementById("confirm").addEventListener("click", () => {
        if (selected >= 0) change(selected, entries[selected], 0);
        closeUndo();
    });
    document.getElementById("messages").addEventListener("click", clickedCode);
    document.getElementById("uses").addEventListener("click", clickedCode);
    showMessages(0);
    document.body.dataset.ready = document.body.dataset.ready || "first";
    // Milliseconds since the page was opened, for the benchmark.
    document.body.dataset.firstMs = String(Math.round(performance.now()));
})();
