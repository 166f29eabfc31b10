-- The dress-up catalogue, built into assets/dress.db by tools/make-assets.sh.
--
-- `model` names the dog a row belongs to: '1' the golden puppy, '2' the white dog with
-- brown patches, 'all' both. `category` holds the category number as text ('1'..'5'),
-- which is also the folder of its pictures ("dress/<category>/<id>.png"). `level` is the
-- tag and drawing order of the category's item on the dog; x and y are the item's centre
-- on the 394 x 712 dog picture, measured from its lower-left corner.
--
-- No primary keys: item ids repeat across categories (an id is a picture number inside
-- its category) and the category rows repeat per dog.

PRAGMA page_size = 4096;

CREATE TABLE component (
  id integer, category text, level integer, x real, y real, count integer, show integer, model text
);
CREATE TABLE category (id integer, model text, category text, ordernum integer, dressname text);
CREATE TABLE modelCategory (id integer, model text, category text, ordernum integer, dressname text);
CREATE TABLE salon (
  id integer, category text, level integer, x real, y real, count integer, show integer, model text,
  ordernum integer
);

-- The five item categories, the same anchors and levels for both dogs; 16 items each.
INSERT INTO salon (id, category, level, x, y, count, show, model, ordernum) VALUES
  (1, '1', 32, 224, 278, 16, 1, '1', 1),
  (2, '2', 33, 262, 646, 16, 1, '1', 2),
  (3, '3', 34, 256, 353, 16, 1, '1', 3),
  (4, '4', 35, 255, 580, 16, 1, '1', 4),
  (5, '5', 99, 440, 150, 16, 1, '1', 5),
  (1, '1', 32, 224, 278, 16, 1, '2', 1),
  (2, '2', 33, 262, 646, 16, 1, '2', 2),
  (3, '3', 34, 256, 353, 16, 1, '2', 3),
  (4, '4', 35, 255, 580, 16, 1, '2', 4),
  (5, '5', 99, 440, 150, 16, 1, '2', 5);

INSERT INTO category (id, model, category, ordernum, dressname) VALUES
  (1, 'all', '1', 1, 'Clothes'),
  (2, 'all', '2', 2, 'Hats'),
  (3, 'all', '3', 3, 'Collars and bows'),
  (4, 'all', '4', 4, 'Glasses'),
  (5, 'all', '5', 5, 'Toys');

INSERT INTO modelCategory (id, model, category, ordernum, dressname) VALUES
  (1, '1', '1', 1, 'Puppy clothes'),
  (2, '1', '2', 2, 'Hats'),
  (3, '1', '3', 3, 'Collars and bows'),
  (4, '1', '4', 4, 'Glasses'),
  (5, '1', '5', 5, 'Toys'),
  (6, '2', '1', 1, 'Clothes'),
  (7, '2', '2', 2, 'Hats'),
  (8, '2', '3', 3, 'Collars and bows'),
  (9, '2', '4', 4, 'Glasses'),
  (10, '2', '5', 5, 'Toys');

-- Items. Each row is one picture (count 1). Clothes are cut per dog: pictures 1 to 16 fit
-- dog 2, 17 to 32 dog 1. Collars sit lower on dog 2 (5 left, 30 down), so category 3 has
-- a row per dog; hats, glasses and toys are shared.
WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 16)
INSERT INTO component (id, category, level, x, y, count, show, model)
  SELECT i, '1', 32, 224, 278, 1, 1, '2' FROM n
  UNION ALL SELECT i + 16, '1', 32, 224, 278, 1, 1, '1' FROM n
  UNION ALL SELECT i, '2', 33, 262, 646, 1, 1, 'all' FROM n
  UNION ALL SELECT i, '3', 34, 256, 353, 1, 1, '1' FROM n
  UNION ALL SELECT i, '3', 34, 251, 323, 1, 1, '2' FROM n
  UNION ALL SELECT i, '4', 35, 255, 580, 1, 1, 'all' FROM n
  UNION ALL SELECT i, '5', 99, 440, 150, 1, 1, 'all' FROM n
  ORDER BY 2, 8, 1;

VACUUM;
