<?php
// The peer of the web-query benchmark: a stored query document run with the value
// its form posts, as the extension's "query" page answers, from the same rows: the
// session, the document found by its number, its folder checked against the tree
// (PHP keeps nothing between requests, so it reads the tree each time), the log
// entry, the user's recent files, the document's XML read, its statement run with
// the posted value as a quoted literal, and the rows written as an escaped table.
// The document's two attributes are read by a pattern, cheaper than an XML parser.
// A statement that begins with "{BIGLITE}" runs on the SQLite file QM_BIG_SQLITE
// (a persistent connection of the child) instead of PostgreSQL.
$postOnly = true;
require __DIR__ . '/session.php';
require __DIR__ . '/tree.php';
$role = strtolower($role);
$groups = array_map('strtolower', $groups);
$h = function ($text) { return str_replace(["\r\n", "\n"], '<br>', htmlspecialchars($text, ENT_COMPAT)); };

$number = (int)($_GET['filenum'] ?? '0');
$found = $db->prepare('select A1, A2, A3, A7, A8, A9 from QM__ORDER where A6 = ?');
$found->execute([$number]);
[$id1, $id2, $name, $folder1, $folder2, $content] = $found->fetch(PDO::FETCH_NUM);
if (is_resource($content)) {
    $content = stream_get_contents($content);
}

// The folder's rights, through its parents, as the tree holds them.
[$entries, $index] = read_folder_tree($db);
$at = $index["$folder1/$folder2"] ?? -1;
$granted = $at >= 0 && granted($entries, $at, $groups, $role);
if (!$granted) {
    echo '<p>对不起,您无权访问此文件.</p>';
    exit;
}

$db->prepare('insert into QM__LOG values (now(), ?, ?, ?)')->execute([$user, $_SERVER['REMOTE_ADDR'], '执行文件,' . $name]);
$recent = $db->prepare('select A2, A3 from QM__RECENT where A1 = ?');
$recent->execute([strtolower($user)]);
$link = "id1=$id1&id2=$id2|$name";
$stored = $recent->fetch(PDO::FETCH_NUM);
if (!$stored) {
    $db->prepare('insert into QM__RECENT (A1, A2, A3) values (?, ?, 1)')->execute([strtolower($user), $link . "\r\n"]);
} elseif (strpos($stored[0], $link . "\r\n") !== 0) {
    $db->prepare('update QM__RECENT set A2 = ?, A3 = A3 + 1 where A1 = ? and A3 = ?')
       ->execute([$link . "\r\n" . str_replace($link . "\r\n", '', $stored[0]), strtolower($user), $stored[1]]);
}

// The document: its title and statement, the posted value in as a literal.
$attribute = function ($name) use ($content) {
    return preg_match('/\s' . $name . '="([^"]*)"/u', $content, $m) ? html_entity_decode($m[1], ENT_QUOTES | ENT_XML1, 'UTF-8') : '';
};
$posted = (string)($_POST['startEditA'] ?? '');
$title = str_replace('&dialog.start.string', $posted, $attribute('标题'));
$statement = $attribute('简单查询');
$source = $db;
if (strpos($statement, '{BIGLITE}') === 0) {
    $statement = substr($statement, strlen('{BIGLITE}'));
    $source = new PDO('sqlite:' . getenv('QM_BIG_SQLITE'), null, null,
                      [PDO::ATTR_PERSISTENT => true, PDO::ATTR_ERRMODE => PDO::ERRMODE_EXCEPTION]);
}
$rows = $source->query(str_replace('&dialog.start.string', $source->quote($posted), $statement));
$columns = [];
$right = [];
for ($i = 0; $i < $rows->columnCount(); ++$i) {
    $meta = $rows->getColumnMeta($i);
    $columns[] = strtoupper($meta['name']);
    $right[] = in_array($meta['native_type'], ['int2', 'int4', 'int8', 'float4', 'float8', 'numeric', 'integer', 'double'], true);
}
$lines = ['<p class="big">' . $h($title) . '</p>',
          '<table width="100%" border="1" class="normal" cellpadding="2" cellspacing="0" bordercolorlight="#000000" bordercolordark="#ffffff">',
          '<tr class="black">'];
foreach ($columns as $column) {
    $lines[] = '<td align="center">' . $h($column) . '</td>';
}
$lines[] = '</tr>';
while ($row = $rows->fetch(PDO::FETCH_NUM)) {
    $lines[] = '<tr>';
    foreach ($row as $i => $value) {
        $text = (string)$value;
        $lines[] = $text === '' ? '<td>&nbsp;</td>' : '<td' . ($right[$i] ? ' align="right"' : '') . '>' . $h($text) . '</td>';
    }
    $lines[] = '</tr>';
}
$lines[] = '</table>';
$lines[] = '<p class="normal"><a href="query?filenum=' . $number . '">返回</a></p>';
echo "<!DOCTYPE html>\r\n<html lang=\"zh-CN\">\r\n<head>\r\n<meta charset=\"utf-8\">\r\n<title>Quillmere Web - 运行</title>\r\n"
   . "<link rel=\"stylesheet\" href=\"/qm.css\">\r\n</head>\r\n<body>\r\n<h1>运行</h1>\r\n" . implode("\r\n", $lines) . "\r\n</body>\r\n</html>\r\n";
