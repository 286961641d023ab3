"""The desktop program's own reading of followed slots (funkenreigen-particle-record, run as the
picture tool runs), for the browser tests that hold the page's pick and record panel against it:

    reading = particle_reading(tool, "fire", 40, [0, 17], seed=1, size=(960, 540))
    reading[17]["record"]  # ParticleRecordJson's, as the page's panel shows it
"""

import json
import os
import subprocess


def particle_reading(tool, example, ticks, slots, seed, size):
    """The tool's reading of slots after ticks of example in a scene of size device px: {slot:
    {record, window, clearance, rebirths}}, window in device px from the bottom left. Fails
    when the tool fails or runs another number of ticks."""
    command = [tool, "--example", f"{example}:{ticks}", "--seed", str(seed),
               "--size", f"{size[0]}x{size[1]}"]
    for slot in slots:
        command += ["--slot", str(slot)]
    if not os.environ.get("DISPLAY"):
        command = ["xvfb-run", "-a", "-s", "-screen 0 1920x1080x24 -nolisten tcp", *command]
    result = subprocess.run(command, capture_output=True, text=True, timeout=300, check=False)
    if result.returncode != 0:
        raise AssertionError(f"{tool} failed: {result.stderr}")
    reading = json.loads(result.stdout)
    if reading["ticks"] != ticks:
        raise AssertionError(f"the tool ran {reading['ticks']} ticks, not {ticks}")
    return {int(slot): value for slot, value in reading["slots"].items()}
