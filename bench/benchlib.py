"""Shared pieces of the benchmark drivers: a private Xvfb, an isolated settings folder, the test
film with a frame-number band burnt into it, and reading that band back from the screen.

The band is a row of 26 boxes of 40 x 40 pixels at the film's top left: a magenta marker, the
frame number's 12 bits (least significant first, white for 1), the same 12 bits inverted and a
second magenta marker. A read counts only when the two halves are each other's complement, so a
screen grabbed while the picture changed is not taken for a frame.
"""

import json
import os
import select
import shutil
import subprocess
import sys
import tempfile
import threading
import time

BOX = 40
BITS = 12
BOXES = 2 + 2 * BITS
RATE = 25
FILM_SIZE = (1280, 720)


def start_xvfb(size="1920x1080x24"):
    """Starts an Xvfb of its own on a free display number; returns (process, ':N')."""
    if not shutil.which("Xvfb"):
        sys.exit("Xvfb is not installed (package xvfb)")
    read_end, write_end = os.pipe()
    process = subprocess.Popen(["Xvfb", "-displayfd", str(write_end), "-screen", "0", size,
                                "-nolisten", "tcp", "-noreset"],
                               pass_fds=(write_end,), stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    os.close(write_end)
    number = b""
    while not number.endswith(b"\n"):
        ready, _, _ = select.select([read_end], [], [], 15)
        chunk = os.read(read_end, 32) if ready else b""
        if not chunk:
            break
        number += chunk
    os.close(read_end)
    if not number.strip():
        stop(process)
        sys.exit("Xvfb did not start")
    return process, ":" + number.decode().strip()


def stop(process, grace=5):
    if process is None or process.poll() is not None:
        return
    process.terminate()
    try:
        process.wait(timeout=grace)
    except subprocess.TimeoutExpired:
        process.kill()
        process.wait()


SETTINGS = {"Language": "English", "CharPage": 0, "Height": 600, "Width": 650, "Top": 10, "Left": 10,
            "Maximized": 0, "Loop Mode": 0, "Show Hints": 1, "cbCheckUpd": 0, "SubsWindowHeight": 50,
            "SubsFont": "Comic Sans MS", "FontColor": 16777215, "BackColor": 0, "Volume": 33,
            "LastDir": "/tmp/"}


def isolated_env(work, display, **settings):
    """The environment of a run: XDG_CONFIG_HOME, TMPDIR and XDG_RUNTIME_DIR in `work`, with a
    settings file that makes the start not a first run (no setup dialog, no update check)."""
    config = os.path.join(work, "config")
    os.makedirs(os.path.join(config, "Veltrane"), exist_ok=True)
    with open(os.path.join(config, "Veltrane", "TevoroPlayer.json"), "w", encoding="utf-8") as out:
        json.dump(dict(SETTINGS, **settings), out)
    temporary = os.path.join(work, "tmp")
    runtime = os.path.join(work, "runtime")
    os.makedirs(temporary, exist_ok=True)
    os.makedirs(runtime, mode=0o700, exist_ok=True)
    env = dict(os.environ, DISPLAY=display, XDG_CONFIG_HOME=config, TMPDIR=temporary,
               XDG_RUNTIME_DIR=runtime, QT_QPA_PLATFORM="xcb", HOME=work)
    env.pop("WAYLAND_DISPLAY", None)
    return env


def srt_time(seconds):
    ms = int(round(seconds * 1000))
    return f"{ms // 3600000:02d}:{ms // 60000 % 60:02d}:{ms // 1000 % 60:02d},{ms % 1000:03d}"


def make_band_film(folder, seconds):
    """A 1280x720 film at 25 frames a second without sound, the band in its top left, and a
    SubRip file of the same name beside it (a subtitle every two seconds). Made once."""
    os.makedirs(folder, exist_ok=True)
    film = os.path.join(folder, f"band-{seconds}s.mkv")
    srt = os.path.splitext(film)[0] + ".srt"
    if not os.path.exists(srt):
        with open(srt, "w", encoding="utf-8", newline="\r\n") as out:
            for number, start in enumerate(range(0, seconds, 2), 1):
                out.write(f"{number}\n{srt_time(start + 0.2)} --> {srt_time(start + 1.8)}\n"
                          f"Subtitle number {number}\nwith a second line\n\n")
    if os.path.exists(film):
        return film
    k = f"floor(X/{BOX})"
    marker = f"(eq({k},0)+eq({k},{BOXES - 1}))"
    bit = (f"if(lt({k},{BITS + 1}),mod(floor(N/pow(2,{k}-1)),2),"
           f"1-mod(floor(N/pow(2,{k}-{BITS + 1})),2))")
    band = (f"color=black:size={BOX * BOXES}x{BOX}:rate={RATE}:duration={seconds},format=gbrp,"
            f"geq=r='if({marker},255,255*{bit})':g='if({marker},0,255*{bit})':b='if({marker},255,255*{bit})'")
    part = film + ".part.mkv"
    subprocess.run(["ffmpeg", "-nostdin", "-loglevel", "error", "-y",
                    "-f", "lavfi", "-i", f"testsrc2=size={FILM_SIZE[0]}x{FILM_SIZE[1]}:rate={RATE}:duration={seconds}",
                    "-f", "lavfi", "-i", band,
                    "-filter_complex", "[0][1]overlay=0:0:shortest=1,format=yuv420p",
                    "-c:v", "libx264", "-preset", "veryfast", "-crf", "18", "-g", "50", part], check=True)
    os.replace(part, film)
    return film


def grab_screen(display, size):
    """The whole screen as (width, height, rgb bytes)."""
    width, height = size
    data = subprocess.run(["ffmpeg", "-nostdin", "-loglevel", "error", "-f", "x11grab",
                           "-video_size", f"{width}x{height}", "-i", display, "-frames:v", "1",
                           "-f", "rawvideo", "-pix_fmt", "rgb24", "-"],
                          stdout=subprocess.PIPE, check=True).stdout
    return width, height, data


def is_marker(r, g, b):
    return r > 180 and g < 90 and b > 180


def find_band(display, size):
    """Where the band is on the screen: (left, top, width, height) of the 26 boxes, or None.
    The band is the topmost magenta on the screen (the test picture has a magenta bar of its
    own below it); its left marker's width gives the scale."""
    width, height, data = grab_screen(display, size)

    def marker_at(x, y):
        i = (y * width + x) * 3
        return is_marker(data[i], data[i + 1], data[i + 2])

    for y in range(height):
        row = [x for x in range(0, width, 2) if marker_at(x, y)]
        if len(row) >= 4:
            break
    else:
        return None
    top, y = y, min(y + 4, height - 1)
    left = min(x for x in range(width) if marker_at(x, y)) if any(marker_at(x, y) for x in range(width)) else row[0]
    right = left
    while right + 1 < width and marker_at(right + 1, y):
        right += 1
    box = right - left + 1
    if box < 4:
        return None
    bottom = top
    while bottom + 1 < height and marker_at(left + box // 2, bottom + 1):
        bottom += 1
    band_width = min(box * BOXES, width - left)
    return left, top, band_width, bottom - top + 1


class BandReader:
    """Grabs the band's row of the screen with ffmpeg's x11grab `fps` times a second and reads
    the frame number of each grab, keeping (monotonic time, number or None, marker seen)."""

    def __init__(self, display, band, fps=100):
        left, top, width, height = band
        self.width = width
        self.row_y = height // 2
        self.height = height
        self.reads = []
        self.frame_bytes = width * height * 3
        self.process = subprocess.Popen(
            ["ffmpeg", "-nostdin", "-loglevel", "error", "-f", "x11grab", "-framerate", str(fps),
             "-video_size", f"{width}x{height}", "-i", f"{display}+{left},{top}",
             "-fps_mode", "passthrough", "-f", "rawvideo", "-pix_fmt", "rgb24", "-"],
            stdout=subprocess.PIPE, stderr=subprocess.DEVNULL)
        self.first = threading.Event()
        self.thread = threading.Thread(target=self._run, daemon=True)
        self.thread.start()
        if not self.first.wait(10):
            self.close()
            sys.exit("x11grab gave no picture")

    def _decode(self, data):
        row = self.row_y * self.width * 3
        box = self.width / BOXES

        def pixel(index):
            i = row + int((index + 0.5) * box) * 3
            return data[i], data[i + 1], data[i + 2]

        marker = is_marker(*pixel(0)) and is_marker(*pixel(BOXES - 1))
        if not marker:
            return None, False
        bits = [sum(pixel(1 + j)) > 384 for j in range(2 * BITS)]
        if any(bits[j] == bits[BITS + j] for j in range(BITS)):
            return None, True
        return sum(1 << j for j in range(BITS) if bits[j]), True

    def _run(self):
        stream = self.process.stdout
        while True:
            data = stream.read(self.frame_bytes)
            if len(data) < self.frame_bytes:
                return
            now = time.monotonic()
            number, marker = self._decode(data)
            self.reads.append((now, number, marker))
            self.first.set()

    def close(self):
        stop(self.process, grace=2)
        self.thread.join(timeout=5)

    def numbers(self, since=0.0):
        return [n for t, n, _ in self.reads if n is not None and t >= since]

    def first_picture(self, since):
        """The time of the first grab after `since` that shows the band's markers."""
        for t, _, marker in self.reads:
            if t >= since and marker:
                return t
        return None


def spread(values, unit="", digits=2):
    import statistics
    if not values:
        return "no value"
    fmt = f"{{:.{digits}f}}"
    return (f"median {fmt.format(statistics.median(values))}{unit} "
            f"(min {fmt.format(min(values))}, max {fmt.format(max(values))}, n={len(values)})")


def temporary_folder(prefix):
    return tempfile.mkdtemp(prefix=prefix)
