#!/bin/bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Shards under a real Slurm on this machine: munged (as the munge user, with the packaged
# key), slurmctld and slurmd on ports of their own with a slurm.conf in the test's folder;
# a job array of four tasks runs tessarine-batch --shard auto over a mixed list (Rename on,
# two photos with one target, a photo that fails), and the output folder and the joined
# records are compared with one run (--photos 1). Everything started here is stopped here,
# by its PID. Exit 77 (skipped) without Slurm, munge or root.
# Usage: shards_slurm_slow.sh BINARY_DIR
set -u
binary=$1/tessarine-batch
skip() { echo "skipped: $*"; exit 77; }
for tool in munged slurmctld slurmd sbatch sinfo python3; do
    command -v "$tool" >/dev/null || [ -x "/usr/sbin/$tool" ] || skip "$tool is not installed"
done
[ "$(id -u)" -eq 0 ] || skip "starting slurmd needs root"
id munge >/dev/null 2>&1 || skip "no munge user"
[ -r /etc/munge/munge.key ] || skip "no munge key (/etc/munge/munge.key)"
[ -x "$binary" ] || { echo "no $binary"; exit 1; }

work=$(mktemp -d /tmp/tessarine-slurm.XXXXXX)
chmod 755 "$work"
pids=()
stop_all() {
    for pidfile in "$work/slurmd.pid" "$work/slurmctld.pid" "$work/munge/munged.pid"; do
        [ -f "$pidfile" ] && kill "$(cat "$pidfile")" 2>/dev/null
    done
    for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null; done
    for pid in "${pids[@]}"; do wait "$pid" 2>/dev/null; done
    # munged runs detached: wait for it to be gone before its folder is removed.
    for _ in $(seq 50); do
        [ -f "$work/munge/munged.pid" ] && kill -0 "$(cat "$work/munge/munged.pid")" 2>/dev/null || break
        sleep 0.1
    done
    rm -rf "$work"
}
trap stop_all EXIT

# --- munge, on a socket of its own
mkdir -p "$work/munge" "$work/state" "$work/spool" "$work/log"
chown munge:munge "$work/munge"
chmod 755 "$work/munge"
runuser -u munge -- /usr/sbin/munged --socket="$work/munge/socket" \
    --pid-file="$work/munge/munged.pid" --log-file="$work/munge/munged.log" \
    --seed-file="$work/munge/munged.seed" --key-file=/etc/munge/munge.key ||
    { cat "$work/munge/munged.log" 2>/dev/null; echo "munged did not start"; exit 1; }

# --- slurmctld and slurmd on free ports
host=$(hostname -s)
port=$(python3 -c 'import socket
s=[socket.socket() for _ in range(2)]
[x.bind(("127.0.0.1",0)) for x in s]
print(*[x.getsockname()[1] for x in s])')
read -r ctld_port slurmd_port <<<"$port"
cat >"$work/slurm.conf" <<CONF
ClusterName=tessarinetest
SlurmctldHost=$host
SlurmctldPort=$ctld_port
SlurmdPort=$slurmd_port
SlurmUser=root
SlurmdUser=root
AuthType=auth/munge
CredType=cred/munge
AuthInfo=socket=$work/munge/socket
StateSaveLocation=$work/state
SlurmdSpoolDir=$work/spool
SlurmctldPidFile=$work/slurmctld.pid
SlurmdPidFile=$work/slurmd.pid
SlurmctldLogFile=$work/log/slurmctld.log
SlurmdLogFile=$work/log/slurmd.log
ProctrackType=proctrack/linuxproc
TaskPlugin=task/none
SelectType=select/cons_tres
SelectTypeParameters=CR_Core
JobCompType=jobcomp/none
AccountingStorageType=accounting_storage/none
JobAcctGatherType=jobacct_gather/none
MpiDefault=none
ReturnToService=2
SwitchType=switch/none
NodeName=$host CPUs=$(nproc) State=UNKNOWN
PartitionName=test Nodes=$host Default=YES MaxTime=INFINITE State=UP
CONF
export SLURM_CONF=$work/slurm.conf
/usr/sbin/slurmctld -D -i -f "$SLURM_CONF" >"$work/log/slurmctld.out" 2>&1 &
pids+=($!)
/usr/sbin/slurmd -D -f "$SLURM_CONF" >"$work/log/slurmd.out" 2>&1 &
pids+=($!)
ready=
for _ in $(seq 100); do
    if sinfo -h -o '%t' 2>/dev/null | grep -qE '^(idle|mix|alloc)'; then ready=1; break; fi
    sleep 0.2
done
[ -n "$ready" ] || { tail -20 "$work"/log/*; echo "Slurm did not come up"; exit 1; }

# --- the photos: a mixed list, two with one name (one target), one that fails
photos=$work/photos
mkdir -p "$photos/a" "$photos/b"
for i in 1 2 3 4 5 6; do
    python3 - "$photos/a/p$i.bmp" "$i" <<'PY'
import struct, sys
path, i = sys.argv[1], int(sys.argv[2])
w, h = 20 + i, 12 + i
row = bytes((x * 7 + i * 30) % 256 for x in range(w * 3)) + b"\0" * ((4 - w * 3 % 4) % 4)
pixels = row * h
head = b"BM" + struct.pack("<IHHI", 54 + len(pixels), 0, 0, 54)
info = struct.pack("<IiiHHIIiiII", 40, w, h, 1, 24, 0, len(pixels), 2835, 2835, 0, 0)
open(path, "wb").write(head + info + pixels)
PY
done
cp "$photos/a/p2.bmp" "$photos/b/p2.bmp"
printf 'no picture' >"$photos/a/broken.bmp"
# Two jobs: Rename to running numbers (every shard numbers as the whole list does), and
# Rename with an empty text, which keeps the names, so that the two p2 share a target.
run_case() {
    local case=$1 text=$2 dir=$work/$1
    mkdir -p "$dir"
    printf '[General]\nResize=0\nConvert=1\nConvertItem=1\nRename=1\nRenameText=%s\n' "$text" >"$dir/job.ini"
    local common="--settings $dir/job.ini --no-progress -q"
    # shellcheck disable=SC2086
    LC_ALL=C.UTF-8 "$binary" $common --photos 1 -o "$dir/one" --json-file "$dir/one.jsonl" \
        "$photos" >/dev/null 2>&1
    cat >"$dir/shard.sh" <<SH
#!/bin/sh
export LC_ALL=C.UTF-8
exec "$binary" $common --shard auto -o "$dir/shards" \\
    --json-file "$dir/records-\$SLURM_ARRAY_TASK_ID.jsonl" "$photos"
SH
    chmod +x "$dir/shard.sh"
    # The failing photo makes its task exit 1, which sbatch --wait passes on.
    sbatch --wait --array=0-3 -o "$dir/task-%a.out" "$dir/shard.sh" >"$dir/sbatch.out" 2>&1
    for k in 0 1 2 3; do
        if [ ! -f "$dir/records-$k.jsonl" ]; then
            cat "$dir/sbatch.out" "$dir"/task-*.out
            tail -20 "$work"/log/slurm*.log
            echo "FAIL: $case: task $k left no records"
            return 1
        fi
    done
    compare "$dir"
}

compare() {
python3 - "$1" <<'PY'
import hashlib, json, os, sys
work = sys.argv[1]
name = os.path.basename(work)
def files(folder):
    return {n: hashlib.sha256(open(os.path.join(folder, n), "rb").read()).hexdigest()
            for n in sorted(os.listdir(folder))}
one, shards = files(os.path.join(work, "one")), files(os.path.join(work, "shards"))
failures = 0
if one != shards:
    print("FAIL: output folders differ:", one, shards); failures += 1
def records(paths):
    out = {}
    for p in paths:
        for line in open(p, encoding="utf-8"):
            r = json.loads(line)
            if "index" in r:
                out[r["index"]] = r
    return out
single = records([os.path.join(work, "one.jsonl")])
joined = records([os.path.join(work, "records-%d.jsonl" % k) for k in range(4)])
keys = ("source", "width", "height", "bytes")
base = lambda r: os.path.basename(r["target"])
for index, r in single.items():
    s = joined.get(index)
    if s is None:
        print("FAIL: no shard has record", index); failures += 1; continue
    if s["status"] == "skipped":
        # The earlier of two photos with one target: a later record writes that target.
        if not any(o["target"] == s["target"] and o["index"] > index for o in joined.values()):
            print("FAIL: record", index, "skipped with no later photo on its target"); failures += 1
        continue
    if s["status"] != r["status"] or base(s) != base(r) or any(s.get(k) != r.get(k) for k in keys):
        print("FAIL: record", index, "differs:", r, s); failures += 1
if set(joined) != set(single):
    print("FAIL: records", sorted(single), "against", sorted(joined)); failures += 1
statuses = sorted(r["status"] for r in joined.values())
if "error" not in statuses or (name == "shared" and "skipped" not in statuses):
    print("FAIL: the list did not have its failing and its shared photo:", statuses); failures += 1
print("%s: %d photos, the shards as one run" % (name, len(single)) if not failures else "%s: %d failures" % (name, failures))
sys.exit(1 if failures else 0)
PY
}

status=0
run_case renamed r || status=1
run_case shared "" || status=1
exit $status
