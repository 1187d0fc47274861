<?php
// The start of every peer page of the web benchmarks, as the extension's pages
// begin: the session cookie's form checked, its row found by the token's hash and
// a request without a logged-in user refused with 403. A page that answers posts
// only sets $postOnly = true before it includes this. Leaves $db (a persistent
// connection to the test PostgreSQL), $key (the session row's key), $values (the
// session's values), $user, $role and $groups (as stored).
$id = $_COOKIE['QMSESSION'] ?? '';
if ((($postOnly ?? false) && $_SERVER['REQUEST_METHOD'] !== 'POST') || !preg_match('/^[0-9a-f]{32,64}$/', $id)) {
    http_response_code(403);
    exit;
}
$db = new PDO(getenv('QM_PG_DSN'), getenv('QM_PG_USER'), getenv('QM_PG_PASSWORD'),
              [PDO::ATTR_PERSISTENT => true, PDO::ATTR_ERRMODE => PDO::ERRMODE_EXCEPTION]);
$key = hash('sha256', $id);
$query = $db->prepare('select A2, A3 from QM__SESSION where A1 = ?');
$query->execute([$key]);
$row = $query->fetch(PDO::FETCH_NUM);
if (!$row || $row[0] === '') {
    http_response_code(403);
    exit;
}
$values = json_decode($row[1], true);
$user = $values['UserID'] ?? '';
$role = $values['UserRole'] ?? '';
$groups = array_values(array_filter(preg_split("/\r\n|\n|\r/", $values['UserGroups'] ?? ''), 'strlen'));
