// SPDX-License-Identifier: MIT
#include "factory_schema.h"

namespace cli {
namespace {

// Version 1: the series, the runs, and the functions benches call.
//
// A serial is the series' prefix and its number at the series' width. The
// next number lives in the series' row, taken under that row's lock in the
// transaction that records the run which gets it: numbers are contiguous
// (a sequence would leave gaps on a rollback) and each goes to one run.
// A run is named by an id its bench made and wrote down before it first
// asked, so asking again after a lost answer gets the same number.
const char* const kVersion1[] = {
    R"sql(CREATE TABLE lumovar.series (
  name text PRIMARY KEY CHECK (char_length(name) BETWEEN 1 AND 64),
  prefix text NOT NULL CHECK (char_length(prefix) <= 32),
  width integer NOT NULL CHECK (width BETWEEN 1 AND 18),
  first_number bigint NOT NULL CHECK (first_number >= 0),
  last_number bigint NOT NULL,
  next_number bigint NOT NULL,
  created_at timestamptz NOT NULL DEFAULT now(),
  CHECK (last_number >= first_number),
  CHECK (next_number BETWEEN first_number AND last_number + 1)
))sql",

    R"sql(CREATE TABLE lumovar.runs (
  run_id text PRIMARY KEY CHECK (run_id ~ '^[0-9a-f]{32}$'),
  series text NOT NULL REFERENCES lumovar.series (name),
  number bigint NOT NULL,
  serial text NOT NULL,
  bench text NOT NULL DEFAULT session_user,
  taken_at timestamptz NOT NULL DEFAULT now(),
  place text CHECK (char_length(place) <= 256),
  chip_kind text CHECK (char_length(chip_kind) <= 64),
  chip_id text CHECK (char_length(chip_id) <= 32),
  old_serial text CHECK (char_length(old_serial) <= 1024),
  outcome text CHECK (char_length(outcome) <= 256),
  cause text CHECK (char_length(cause) <= 2048),
  started_at timestamptz,
  finished_at timestamptz,
  recorded_at timestamptz,
  UNIQUE (series, number)
))sql",

    "CREATE INDEX runs_serial ON lumovar.runs (serial)",
    "CREATE INDEX runs_chip_id ON lumovar.runs (chip_id)",

    // The number for run `run_id`: the one it already has, or the next of
    // the series, spent from here on whatever becomes of the run.
    R"sql(CREATE FUNCTION lumovar.take_serial(p_series text, p_run_id text)
RETURNS text LANGUAGE plpgsql SECURITY DEFINER
SET search_path = lumovar, pg_temp AS $$
DECLARE
  s lumovar.series%ROWTYPE;
  r lumovar.runs%ROWTYPE;
BEGIN
  -- The series' lock first: a retry that finds no run here then waits for
  -- an earlier try still under way, and sees what it did.
  SELECT * INTO s FROM lumovar.series WHERE name = p_series FOR UPDATE;
  IF NOT FOUND THEN
    RAISE EXCEPTION USING ERRCODE = 'LV001',
      MESSAGE = format('the database has no series %L', p_series);
  END IF;
  SELECT * INTO r FROM lumovar.runs WHERE run_id = p_run_id;
  IF FOUND THEN
    IF r.bench <> session_user OR r.series <> p_series THEN
      RAISE EXCEPTION USING ERRCODE = 'LV003',
        MESSAGE = 'that run id belongs to another bench or series';
    END IF;
    RETURN r.serial;
  END IF;
  IF s.next_number > s.last_number THEN
    RAISE EXCEPTION USING ERRCODE = 'LV002',
      MESSAGE = format('the series %L is used up: its last serial, %s, '
                       'was given', p_series,
                       s.prefix || lpad(s.last_number::text, s.width, '0'));
  END IF;
  INSERT INTO lumovar.runs (run_id, series, number, serial)
  VALUES (p_run_id, p_series, s.next_number,
          s.prefix || lpad(s.next_number::text, s.width, '0'))
  RETURNING * INTO r;
  UPDATE lumovar.series SET next_number = next_number + 1
  WHERE name = p_series;
  RETURN r.serial;
END $$)sql",

    // What became of run `run_id`, once: a repeat after a lost answer
    // changes nothing, nor does another bench's role. The run's serial, or
    // none when the run never reached the database (its bench stopped
    // before the answer).
    R"sql(CREATE FUNCTION lumovar.record_run(p_run_id text, p_place text,
    p_chip_kind text, p_chip_id text, p_old_serial text, p_outcome text,
    p_cause text, p_started_at timestamptz, p_finished_at timestamptz)
RETURNS text LANGUAGE plpgsql SECURITY DEFINER
SET search_path = lumovar, pg_temp AS $$
DECLARE
  r lumovar.runs%ROWTYPE;
BEGIN
  SELECT * INTO r FROM lumovar.runs WHERE run_id = p_run_id FOR UPDATE;
  IF NOT FOUND THEN
    RETURN NULL;
  END IF;
  IF r.bench <> session_user THEN
    RAISE EXCEPTION USING ERRCODE = 'LV003',
      MESSAGE = 'that run id belongs to another bench';
  END IF;
  IF r.recorded_at IS NULL THEN
    -- Cut to the columns' limits rather than refused: a record that the
    -- database refused would wait in its bench's journal for ever.
    UPDATE lumovar.runs SET place = left(p_place, 256),
      chip_kind = left(p_chip_kind, 64), chip_id = left(p_chip_id, 32),
      old_serial = left(p_old_serial, 1024), outcome = left(p_outcome, 256),
      cause = left(p_cause, 2048), started_at = p_started_at,
      finished_at = p_finished_at, recorded_at = now()
    WHERE run_id = p_run_id;
  END IF;
  RETURN r.serial;
END $$)sql",

    // Where series `p_series` stands: the serial the next run gets (none
    // once it is used up) and its last one.
    R"sql(CREATE FUNCTION lumovar.series_state(p_series text,
  OUT next_serial text, OUT last_serial text)
LANGUAGE plpgsql STABLE SECURITY DEFINER
SET search_path = lumovar, pg_temp AS $$
DECLARE
  s lumovar.series%ROWTYPE;
BEGIN
  SELECT * INTO s FROM lumovar.series WHERE name = p_series;
  IF NOT FOUND THEN
    RAISE EXCEPTION USING ERRCODE = 'LV001',
      MESSAGE = format('the database has no series %L', p_series);
  END IF;
  IF s.next_number <= s.last_number THEN
    next_serial := s.prefix || lpad(s.next_number::text, s.width, '0');
  END IF;
  last_serial := s.prefix || lpad(s.last_number::text, s.width, '0');
END $$)sql",

    // Every run that gave or was to give serial `p_text`, or ran on the
    // chip whose ID it is, oldest first.
    R"sql(CREATE FUNCTION lumovar.lookup(p_text text)
RETURNS TABLE (serial text, series text, bench text,
  place text, chip_kind text, chip_id text, old_serial text, outcome text,
  cause text, taken_at timestamptz, started_at timestamptz,
  finished_at timestamptz, recorded_at timestamptz)
LANGUAGE sql STABLE SECURITY DEFINER
SET search_path = lumovar, pg_temp AS $$
  SELECT serial, series, bench, place, chip_kind, chip_id,
         old_serial, outcome, cause, taken_at, started_at, finished_at,
         recorded_at
  FROM lumovar.runs
  WHERE serial = p_text OR upper(chip_id) = upper(p_text)
  ORDER BY taken_at, number
$$)sql",

    "REVOKE ALL ON ALL TABLES IN SCHEMA lumovar FROM PUBLIC",
    "REVOKE ALL ON ALL FUNCTIONS IN SCHEMA lumovar FROM PUBLIC",
    "GRANT USAGE ON SCHEMA lumovar TO lumovar_bench",
    "GRANT EXECUTE ON FUNCTION lumovar.take_serial(text, text), "
    "lumovar.record_run(text, text, text, text, text, text, text, "
    "timestamptz, timestamptz), lumovar.series_state(text), "
    "lumovar.lookup(text) TO lumovar_bench",
};

const SchemaStep kSteps[] = {
    {1, kVersion1, static_cast<int>(std::size(kVersion1))},
};

}  // namespace

std::span<const SchemaStep> SchemaSteps() { return kSteps; }

}  // namespace cli
